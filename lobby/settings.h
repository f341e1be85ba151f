// Where the client library's files live and its own settings: the service's addresses
// that its texts name, read from "moxlink.ini" (section "Service") in the library's
// settings folder. The library never writes that file; a missing key has a default.
#pragma once
#include <string>

namespace lobby {

// The folder of the maker's shared ini files ("the Windows folder"): VALDOR.INI and
// moxlink.ini live there.
std::string WindowsFolder();

// "HelpPage": the service's help page, also the support page of the error texts.
std::string HelpPage();
// "SupportAddress": the service's support mail address.
std::string SupportAddress();

// The web pages the lobby window opens: the service's site ("HomePage") and its help,
// lounge, search, reviews and tournaments pages below it, the game news page
// ("GameNews") and the maker's home page ("MakerHome").
enum class WebPage {
    kHelp,
    kHome,
    kLounge,
    kSearch,
    kReviews,
    kTournaments,
    kGameNews,
    kMakerHome
};
std::string WebPageAddress(WebPage page);

}  // namespace lobby
