// Private-profile (ini) files: sections in brackets, key=value lines. Keys and
// sections compare without regard to case. Writes keep the rest of the file as it
// was and go through the atomic file writer.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/api.h"

namespace host {

// Reading: the first section of the name counts, and in it the first line of the key;
// the value is the text after "=" without surrounding blanks (and without a pair of
// matching quotes around it). A missing file, section or key gives the default.
// Copies the value (or the default) into out (at most size-1 characters, always
// terminated); returns the number of characters copied.
HOST_API size_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, char* out, size_t size,
                                        const std::string& path);
HOST_API std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue,
                                             const std::string& path);
// Creates the file, section or key as needed; every other line stays as it was. False
// when the file could not be written (the old file stays whole), or when the key is
// empty or holds "=", the section holds "]", or any of them holds a line break.
HOST_API bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& value, const std::string& path);

// Several keys of one section written in one atomic step: after a crash the file
// holds either all of the new values or none of them.
using IniEntry = std::pair<std::string, std::string>;  // key, value
HOST_API bool WritePrivateProfileStrings(const std::string& section,
                                         const std::vector<IniEntry>& entries,
                                         const std::string& path);

}  // namespace host
