// Private-profile (ini) files: sections in brackets, key=value lines. Keys and
// sections compare without regard to case. Writes keep the rest of the file as it
// was and go through the atomic file writer.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Copies the value (or the default) into out (at most size-1 characters, always
// terminated); returns the number of characters copied.
size_t GetPrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue, char* out, size_t size,
                               const std::string& path);
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path);
// Creates the file, section or key as needed. False when the file could not be written
// (the old file stays whole).
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

}  // namespace host
