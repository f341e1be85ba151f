// Atomic file writes: a temporary file in the same folder, write, flush, fsync,
// rename over the target, fsync the folder. On any error the old file stays as it
// was, the temporary file is removed and false is returned, with errno telling why.
// A writer killed part-way leaves its temporary file ("<name>.tmp.<process>.<n>");
// RemoveLeftoverTemporaries clears those away.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/api.h"

namespace host {

// mode < 0: an existing file keeps its permission bits, a new one gets 0666 less the
// umask. mode >= 0: the file gets exactly these bits (0600 for files only the owner
// may read).
HOST_API bool WriteFileAtomic(const std::string& path, std::string_view bytes, int mode = -1);

// Reads a whole regular file; false when it is missing, not a regular file or unreadable,
// or (errno EFBIG, nothing read) larger than maxBytes.
HOST_API bool ReadFile(const std::string& path, std::string& bytes, uint64_t maxBytes = UINT64_MAX);

// Removes the temporary files that writers of path killed part-way left in its folder:
// regular files of this user named as WriteFileAtomic names them, whose writing process
// is gone. Nothing else in the folder is touched. Returns how many were removed.
HOST_API int RemoveLeftoverTemporaries(const std::string& path);

// Test hook: when set, called before each step of an atomic write with the step's name
// ("open", "write", "fsync", "rename") and before each ReadFile ("read"); returning
// false makes that step fail (errno EIO). An empty function removes the hook.
HOST_API void SetAtomicWriteFault(std::function<bool(const char* step)> hook);

}  // namespace host
