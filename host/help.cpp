/*
 * Turns a context number into a help page on disk and hands that page to the desktop's opener. The
 * lookup resolves the help folder first and then each candidate page, so both sides of the
 * containment check are real paths. Opening goes through the lookup, then either to the installed
 * hook or to a spawned process. The hook is the only state shared between threads, and its mutex
 * guards each read and write of it.
 */
#include "host/help.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "host/folders.h"

extern char** environ;

namespace host {

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_hook;

// The path with every link followed; "" when it does not exist.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return {};
    return resolved;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The page's real path when it is a regular file inside the help folder.
std::string PageInside(const std::string& helpFolder, const std::string& name) {
    const std::string page = RealPath(helpFolder + "/" + name);
    // The slash is part of the compared prefix: with the folder "/d/help", a page resolved to
    // "/d/help2/a.html" does not match.
    if (page.empty() || page.compare(0, helpFolder.size() + 1, helpFolder + "/") != 0) return {};
    return IsRegularFile(page) ? page : std::string();
}

bool StartBrowser(const std::string& page) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(page.c_str()),
                               nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The spawn call returns its error number directly and does not report through -1.
    if (rc != 0) return false;
    // The opener is reaped when it ends, without holding up the caller.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

std::string HelpPagePath(uint32_t context) {
    const std::string helpFolder = RealPath(DataFolder() + "/help");
    if (helpFolder.empty()) return {};
    std::string page = PageInside(helpFolder, std::to_string(context) + ".html");
    if (page.empty()) page = PageInside(helpFolder, "index.html");
    return page;
}

bool OpenHelpPage(uint32_t context) {
    const std::string page = HelpPagePath(context);
    if (page.empty()) return false;
    // The hook is copied under the lock and called after it is released, so a hook may itself call
    // SetHelpOpenHook without deadlock.
    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> hold(g_hookMutex);
        hook = g_hook;
    }
    if (hook) return hook(page);
    return StartBrowser(page);
}

void SetHelpOpenHook(std::function<bool(const std::string& path)> hook) {
    std::lock_guard<std::mutex> hold(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace host
