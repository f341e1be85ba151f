// Where files live: the read-only data folder and the per-user folders.
#pragma once
#include <string>

#include "host/api.h"

namespace host {

// Full path of the running program and its folder (with no trailing slash).
HOST_API std::string ProgramPath();
HOST_API std::string ProgramFolder();

// The folder of a file's path, with no trailing slash: "." for a bare name, "/" for a
// file at the root.
HOST_API std::string FolderOf(const std::string& path);

// The data folder: $TROMBLE_DATA, else <prefix>/share/tromble of the installed program,
// else the program's folder.
HOST_API std::string DataFolder();

// Per-user folders ($XDG_..._HOME with their standard fall-backs) joined with sub
// (for instance "tromble"); created (0700) when missing.
HOST_API std::string ConfigFolder(const std::string& sub);
HOST_API std::string DataHomeFolder(const std::string& sub);
HOST_API std::string StateFolder(const std::string& sub);
HOST_API std::string CacheFolder(const std::string& sub);
// $XDG_RUNTIME_DIR, else the per-user state folder.
HOST_API std::string RuntimeFolder(const std::string& sub);

// Makes a folder and its parents; true when it exists afterwards.
HOST_API bool MakeFolders(const std::string& path, unsigned mode = 0700);

// Makes a folder the process's working folder; false when it cannot be entered.
HOST_API bool EnterFolder(const std::string& path);

}  // namespace host
