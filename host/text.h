// Text conversion between the system's 8-bit Windows-1252 texts and UTF-8, used at
// every SDL and Qt boundary.
#pragma once
#include <string>
#include <string_view>

#include "host/api.h"

namespace host {

HOST_API std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'; malformed UTF-8 bytes too.
HOST_API std::string Utf8ToCp1252(std::string_view text);

// Case-insensitive comparison of ASCII letters (the system's names compare so).
HOST_API int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace host
