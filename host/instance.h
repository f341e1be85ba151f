// Single-instance lock: a lock file held with flock in $XDG_RUNTIME_DIR, else (when that
// folder is unset or the lock cannot be made there) in the per-user state folder; created
// 0600, no symbolic links followed.
#pragma once
#include <string>

#include "host/api.h"

namespace host {

class HOST_API InstanceLock {
public:
    // name is the lock's name, e.g. "VKO Casino".
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();  // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when another process holds the lock already.
    bool AlreadyExisted() const { return existed_; }
    // True when the lock could be taken or tested in neither place (the program goes
    // on without it).
    bool Failed() const { return fd_ < 0 && !existed_; }
    // The lock file held or found held (empty when Failed).
    const std::string& Path() const { return path_; }
    // Why the places tried could not serve, as "path: reason" for each, joined by "; "
    // (empty when the first place served).
    const std::string& Problem() const { return problem_; }

private:
    // Takes or tests the lock at path; false (with the reason added to the problem)
    // when that place cannot serve.
    bool TryAt(const std::string& path);

    int fd_ = -1;
    bool existed_ = false;
    std::string path_;
    std::string problem_;
};

}  // namespace host
