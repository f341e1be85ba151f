// Sealing secrets for the current user (the remembered password): authenticated
// encryption with a key that only this user can read.
//
// The key is 32 random bytes in a file of its own, $XDG_DATA_HOME/valdor/password.key,
// kept apart from the settings so that copying the settings does not copy the key. It
// is made on first use (mode 0600, published whole, never through a link). A key file
// that is not a regular file of this user with no access for the group or others, or
// of the wrong size, is refused: nothing can then be sealed or opened.
//
// A sealed text is printable ("sealed1:" and hexadecimal digits) and is bound to a
// context text given by the caller (for instance the member it belongs to): opening it
// with another context, another key or after any change fails.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "host/api.h"

namespace host {

// False when no key could be had (the output is then empty).
HOST_API bool SealForUser(std::string_view plain, std::string_view context, std::string* sealed);
// False when the text was not sealed under this user's key with this context, or was
// changed since (the output is then empty).
HOST_API bool OpenForUser(std::string_view sealed, std::string_view context, std::string* plain);

// The key file in use.
HOST_API std::string UserSealKeyPath();

// Overwrites memory that held a secret, in a way the compiler does not remove.
HOST_API void WipeMemory(void* data, size_t size);
// Wipes the string's bytes and empties it.
HOST_API void WipeString(std::string& text);

}  // namespace host
