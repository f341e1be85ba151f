/*
 * Runs the packer's two text-related commands, one converting message lists and one rendering
 * fonts. Each reads its arguments from the full command line, does its work through a converter or
 * renderer, and returns the process exit code: 0 for success, 1 for a failure in the work and 2
 * for a wrong command line. Font results are held in memory until both exist, then written as a
 * pair.
 */
#include "tools/packer/textcommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/platform/application.h"
#include "host/atomicfile.h"
#include "host/ini.h"
#include "tools/msgconv/messagedatabase.h"
#include "tools/msgconv/outputfile.h"
#include "tools/packer/fontmaker.h"

namespace packer {

using tools::WriteOutputs;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: %s", TextCommandsUsage());
    return 2;
}

// Accepts a number only if it fills the whole text and lies within low to high: "12px" and an
// empty text are refused. The range is tested on the long, before it is narrowed, and out is
// untouched on failure.
bool ParseNumber(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Borrows the vector's memory, so the vector must stay alive and unchanged while the view is used.
std::string_view View(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

const char* TextCommandsUsage() {
    // Carries no "usage:" of its own, since the packer's main usage text embeds it too; the spaces
    // align its second line under the first.
    return "trompack messages [--folder DIR] [LIST]\n"
           "       trompack font <font file> <pixel size> <out.FNT> <out.TEX> [--glyph-view N] "
           "[--spacing N]\n";
}

int MessagesCommand(int argc, char** argv) {
    std::string folder, list;
    bool haveFolder = false;
    // Arguments start at 2, after the program and command names. A second list, an unknown option
    // or a --folder without a value ends in the usage text.
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
            haveFolder = true;
        } else if (list.empty() && !arg.starts_with("--")) {
            list = argv[i];
        } else {
            return Usage();
        }
    }
    // The settings are consulted only when no --folder was given; an explicitly empty folder is
    // refused below rather than replaced by the configured one.
    if (!haveFolder)
        folder = host::GetPrivateProfileString("Settings", "MessagePath",
                                               MessageDatabase::kDefaultFolder,
                                               VApplication::SettingsFilePath());
    if (folder.empty()) return Usage();
    if (list.empty()) list = folder + "/" + MessageDatabase::kListName;
    std::string text;
    if (!host::ReadFile(list, text)) {
        std::fprintf(stderr, "trompack: cannot read %s: %s\n", list.c_str(), std::strerror(errno));
        return 1;
    }
    MessageDatabase database(folder);
    // Must run before LineCount is asked, as the count tells whether the text held anything to
    // convert.
    const std::vector<std::string> failed = database.ConvertAllLines(text);
    // No line of messages: nothing is written, the former files stay.
    if (database.LineCount() == 0) {
        std::fprintf(stderr,
                     "trompack: %s holds no line of messages (twelve tab-separated fields); "
                     "nothing is written\n",
                     list.c_str());
        return 1;
    }
    return failed.empty() ? 0 : 1;
}

int FontCommand(int argc, char** argv) {
    // Six counts the program, the command and four required arguments; options start at index 6.
    if (argc < 6) return Usage();
    FontOptions options;
    // The same limits as in RenderFont, tested here so that a bad number brings the usage text.
    if (!ParseNumber(argv[3], 4, 200, options.pixelSize)) return Usage();
    for (int i = 6; i < argc; ++i) {
        const std::string_view opt = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        bool ok = false;
        if (opt == "--glyph-view")
            ok = ParseNumber(value, 0, 65535, options.glyphView);
        else if (opt == "--spacing")
            ok = ParseNumber(value, 0, 100, options.spacing);
        if (!ok) return Usage();
    }
    // These own the bytes that View lends to WriteOutputs, so they live until the write is over.
    std::vector<uint8_t> font, sheet;
    std::string error;
    if (!RenderFont(argv[2], options, font, sheet, error)) {
        std::fprintf(stderr, "trompack: %s\n", error.c_str());
        return 1;
    }
    // Both outputs or neither.
    if (WriteOutputs({{argv[4], View(font)}, {argv[5], View(sheet)}}, error)) return 0;
    std::fprintf(stderr, "trompack: %s\n", error.c_str());
    return 1;
}

}  // namespace packer
