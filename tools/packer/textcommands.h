// The packer's commands for texts and fonts.
//
//   trompack messages [--folder DIR] [LIST]
//       converts the writers' list of all lines (Windows-1252 text; default
//       DIR/all-lines.txt) into DIR/<module>.me and the headers rooms.h, nouns.h,
//       verbs.h, conds.h and talkers.h. DIR defaults to the "MessagePath" setting of
//       the game's settings file, else "M:/prog/message".
//   trompack font <font file> <pixel size> <out.FNT> <out.TEX> [--glyph-view N]
//                 [--spacing N]
//       renders a scalable font into a bitmap font and its glyph sheet.
#pragma once

namespace packer {

// argv[0] is the program, argv[1] the command's name. Returns the exit code (2 for a
// wrong command line, after the usage text).
int MessagesCommand(int argc, char** argv);
int FontCommand(int argc, char** argv);

// The usage lines of the two commands.
const char* TextCommandsUsage();

}  // namespace packer
