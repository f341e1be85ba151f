// Shared libraries loaded at run time by absolute path (never by a bare name, so no
// search path can put another library in its place), and their functions found by name.
#pragma once
#include <string>

#include "host/api.h"

namespace host {

class HOST_API Module {
public:
    // Loads the library at path, binding every symbol at once and keeping it loaded for
    // the rest of the process (a library that starts threads cannot be unmapped safely).
    // Null when path is not absolute, is not a regular file or does not load; error then
    // says why.
    static Module* Open(const std::string& path, std::string& error);
    // Forgets the library (it stays mapped).
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The function or object of that name, or null.
    void* Symbol(const char* name) const;
    const std::string& Path() const { return path_; }

private:
    Module(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

}  // namespace host
