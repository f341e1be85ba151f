// Single-instance lock: a lock file held with flock in $XDG_RUNTIME_DIR (else the
// per-user state folder), created 0600, no symbolic links followed.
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
    // True when the lock could be neither taken nor tested (the program goes on).
    bool Failed() const { return fd_ < 0 && !existed_; }

private:
    int fd_ = -1;
    bool existed_ = false;
};

}  // namespace host
