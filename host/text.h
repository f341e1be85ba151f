// Text conversion between the system's 8-bit Windows-1252 texts and UTF-8, used at
// every SDL and Qt boundary.
#pragma once
#include <string>
#include <string_view>

namespace host {

std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view text);

// Case-insensitive comparison of ASCII letters (the system's names compare so).
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace host
