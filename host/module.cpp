/*
 * Loads a library through dlopen after checking its path, and hands out its symbols by name;
 * failures come back as null with a reason.
 */
#include "host/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace host {

Module* Module::Open(const std::string& path, std::string& error) {
    if (path.empty() || path[0] != '/') {
        error = "not an absolute path: " + path;
        return nullptr;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "no such library: " + path;
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // Reading dlerror also clears it, so the one answer is kept and tested.
        const char* why = dlerror();
        error = why ? why : ("cannot load " + path);
        return nullptr;
    }
    error.clear();
    return new Module(handle, path);
}

Module::~Module() {
    // RTLD_NODELETE keeps the library mapped: this only drops the reference.
    if (handle_) dlclose(handle_);
}

// The pointer stays usable after this object is gone, since the library remains mapped.
void* Module::Symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

}  // namespace host
