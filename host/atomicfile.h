// Atomic file writes: a temporary file in the same folder, write, flush, fsync,
// rename over the target, fsync the folder. On any error the old file stays as it
// was and false is returned.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace host {

bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole regular file; false when it is missing, not a regular file or unreadable.
bool ReadFile(const std::string& path, std::string& bytes);

// Test hook: when set, called before each step of an atomic write with the step's name
// ("open", "write", "fsync", "rename"); returning false makes that step fail.
void SetAtomicWriteFault(std::function<bool(const char* step)> hook);

}  // namespace host
