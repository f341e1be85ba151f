// Printing without a print dialog: a text drawn on one page and sent to the default
// printer through the print spooler's commands (`lpstat` and `lp` of CUPS), run
// directly, never through a shell. Without the spooler's commands there is no default
// printer.
#pragma once
#include <string>
#include "host/api.h"

namespace host {

// The default printer: $LPDEST, else $PRINTER, else the destination `lpstat -d` names;
// "" when there is none.
HOST_API std::string DefaultPrinter();

// Draws the Windows-1252 text on one page (from the top left across the printable
// width, broken at words, tabs expanded, cut at the page's end) and queues it on the
// printer as a job of this title. False with a reason in error when the page could not
// be made or the spooler refused it.
HOST_API bool PrintTextPage(const std::string& printer, const std::string& title,
                            const std::string& text, std::string& error);

}  // namespace host
