// The library as the game loads it: by name with dlopen, only its meant exports
// visible, unloaded and loaded again in one process (it stays mapped), and a start that
// is cancelled or fails leaving the library closed.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "moxlink_test_util.h"

namespace {

using InitializeDllFn = int (*)(const char*, int);
using InitializeZolkFn = int (*)(const char*, int, void*, int);
using CloseDllFn = int (*)();

struct Library {
    void* handle = dlopen(MOXLINK_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

bool Mapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libMoxlink.so") != std::string::npos) return true;
    return false;
}

TEST(MoxlinkLibrary, ExportsOnlyItsApi) {
    FILE* p = popen("nm -D --defined-only '" MOXLINK_PATH "'", "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        names.insert(s.substr(s.rfind(' ') + 1));
    }
    EXPECT_EQ(pclose(p), 0);
    // The functions the exports' header declares, and nothing else.
    std::set<std::string> declared;
    std::ifstream header(MOXLINK_HEADER);
    for (std::string l; std::getline(header, l);) {
        // "int Name(" or "void* Name(" at the start of a line.
        const size_t open = l.find('(');
        if (open == std::string::npos || (l.rfind("int ", 0) != 0 && l.rfind("void", 0) != 0))
            continue;
        size_t start = l.rfind(' ', open);
        if (start == std::string::npos) continue;
        std::string name = l.substr(start + 1, open - start - 1);
        if (!name.empty() && name[0] == '*') name.erase(0, 1);
        declared.insert(name);
    }
    EXPECT_EQ(declared.size(), 57u);  // the 56 exports and the lobby window command
    EXPECT_EQ(names, declared);
    Library lib;
    for (const std::string& name : declared)
        EXPECT_NE(dlsym(lib.handle, name.c_str()), nullptr) << name;
}

TEST(MoxlinkLibrary, UnloadsAndLoadsAgainAndACancelledStartLeavesItClosed) {
    void* firstInit = nullptr;
    {
        Library lib;
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        auto init = lib.Get<InitializeDllFn>("InitializeDLL");
        auto close = lib.Get<CloseDllFn>("CloseDLL");
        ASSERT_TRUE(init && close);
        firstInit = reinterpret_cast<void*>(init);
        EXPECT_EQ(close(), 0);  // not initialised
        int result = -1;
        std::string log =
            moxtest::Scripted("login: press=exit", "", [&] { result = init("127.0.0.1", 1); });
        EXPECT_EQ(result, 0);
        EXPECT_NE(log.find("dialog: login: press=exit"), std::string::npos) << log;
        EXPECT_EQ(close(), 0);  // the failed start closed it already
    }
    EXPECT_TRUE(Mapped()) << "the library must stay mapped: its UI thread still runs";
    Library again;
    ASSERT_NE(again.handle, nullptr) << dlerror();
    auto init = again.Get<InitializeZolkFn>("InitializeZOLK");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(again.Get<InitializeDllFn>("InitializeDLL")), firstInit);
    int result = -1;
    std::string log = moxtest::Scripted("login: name=Ann, password=x, press=enter", "ok",
                                        [&] { result = init("127.0.0.1", 1, nullptr, 0); });
    // No connection can be made yet here: the start fails with its box, and is closed.
    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("box: MOX: "), std::string::npos) << log;
    EXPECT_EQ(again.Get<CloseDllFn>("CloseDLL")(), 0);
}

}  // namespace
