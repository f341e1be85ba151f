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

}  // namespace lobby
