// What stands at a path, for writers that may only replace a regular file: the packer's
// outputs must never replace a link, a FIFO or a device node with a plain file.
#pragma once
#include <string>

#include "host/api.h"

namespace host {

// "" when nothing is at path or a regular file is (not through a symbolic link in its
// last part); otherwise what is there: "a symbolic link", "a folder", "a FIFO", "a
// device", "a socket", or the reason it cannot be looked at.
HOST_API std::string NonRegularKind(const std::string& path);

}  // namespace host
