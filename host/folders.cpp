/*
 * Works out where the program and its data, settings and state live, from environment variables
 * first and fixed places after. The per-user folders share one path: XdgBase picks the base, then
 * Joined appends the sub-folder and creates the result through MakeFolders. The program's own
 * folder comes from the running executable and serves as the last choice for data.
 */
#include "host/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    std::vector<char> buf(16384);
    struct passwd pw, *res = nullptr;
    // res stays null when the user has no entry, even though the call returns 0.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir)
        return res->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// standard place under the home folder.
std::string XdgBase(const char* var, const char* fallback) {
    std::string v = Env(var);
    if (!v.empty() && v[0] == '/') return v;
    return HomeFolder() + "/" + fallback;
}

// The path is returned whether or not the folders could be made.
std::string Joined(std::string base, const std::string& sub) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (!sub.empty()) base += "/" + sub;
    MakeFolders(base, 0700);
    return base;
}

}  // namespace

std::string ProgramPath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return std::string();
        // readlink cuts a long path without an error, so a full buffer may be incomplete and is
        // retried at twice the size.
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // /prog gives /, and /usr/bin/prog gives /usr/bin.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProgramFolder() { return FolderOf(ProgramPath()); }

std::string DataFolder() {
    std::string env = Env("TROMBLE_DATA");
    if (!env.empty()) return env;
    std::string folder = ProgramFolder();
    // An installed program lives in <prefix>/bin, its data in <prefix>/share/tromble.
    const std::string bin = "/bin";
    if (folder.size() >= bin.size() &&
        folder.compare(folder.size() - bin.size(), bin.size(), bin) == 0) {
        // /usr/bin becomes /usr/share/tromble.
        std::string share = folder.substr(0, folder.size() - bin.size()) + "/share/tromble";
        if (IsFolder(share)) return share;
    }
    return folder;
}

std::string ConfigFolder(const std::string& sub) {
    return Joined(XdgBase("XDG_CONFIG_HOME", ".config"), sub);
}
std::string DataHomeFolder(const std::string& sub) {
    return Joined(XdgBase("XDG_DATA_HOME", ".local/share"), sub);
}
std::string StateFolder(const std::string& sub) {
    return Joined(XdgBase("XDG_STATE_HOME", ".local/state"), sub);
}
std::string CacheFolder(const std::string& sub) {
    return Joined(XdgBase("XDG_CACHE_HOME", ".cache"), sub);
}
std::string RuntimeFolder(const std::string& sub) {
    std::string v = Env("XDG_RUNTIME_DIR");
    // A relative path, or one that cannot be made, falls back to the state folder.
    if (!v.empty() && v[0] == '/' && (IsFolder(v) || MakeFolders(v, 0700))) return Joined(v, sub);
    return StateFolder(sub);
}

bool EnterFolder(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // For /a/b this makes /a at pos 2 and /a/b at pos 4; starting at 1 skips the leading slash.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        // EEXIST is also what a plain file in the way gives, so the IsFolder at the end decides.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(path);
}

}  // namespace host
