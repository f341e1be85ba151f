// The library loaded by name and started against the test service's lobby and room
// servers with the scripted dialogs: a login that remembers its password and enters the
// first room, a second start prefilled from the sealed store, a third with a wrong
// password that the member gives up, and the creation of a new member followed by a
// second start that is refused; the library is unloaded and loaded again between the
// starts.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "client_connections/ServiceHarness.h"
#include "host/folders.h"
#include "moxlink_test_util.h"

namespace {

using InitializeDllFn = int (*)(const char*, int);
using CloseDllFn = int (*)();

struct Library {
    void* handle = dlopen(MOXLINK_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    int Initialize(uint16_t port) {
        auto f = reinterpret_cast<InitializeDllFn>(dlsym(handle, "InitializeDLL"));
        return f ? f("127.0.0.1", port) : -1;
    }
    int Close() {
        auto f = reinterpret_cast<CloseDllFn>(dlsym(handle, "CloseDLL"));
        return f ? f() : -1;
    }
};

// A lobby that logs the member in (or creates him), lists one room and lets him in.
std::string Lobby(int loginId, int status) {
    std::string s = "[[\"expect\", " + std::to_string(loginId) + "], [\"send\", 302, [" +
                    std::to_string(status) + ", \"KEY-7\", 0]]";
    if (status == 0)
        s += R"(, ["send", 306, ["First Room", "chat", 5, 1, 0, 0, 0, "", "A room", "127.0.0.1",
              "$port:room"]], ["expect", 602], ["send", 303, [0]])";
    return s + "]";
}
const char* const kRoom =
    R"([["expect", 111], ["send", 401, [5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]])";

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t Threads() {
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
}

std::vector<std::string> Fields(const svc::Service& s, const std::string& role, int id) {
    for (const auto& e : s.Received(role))
        if (e.id == id) return e.fields;
    return {};
}

TEST(MoxlinkSession, LogInRememberedPrefilledAndAWrongPasswordGivenUp) {
    svc::Service service({{"first", Lobby(601, 0)},
                          {"second", Lobby(601, 0)},
                          {"third", Lobby(601, -4)},
                          {"room", kRoom}});
    ASSERT_TRUE(service.Ok());
    const std::string registry = host::ConfigFolder("valdor") + "/registry";

    // 1: a new name with "Save Password" ticked; the first room ends the start's wait.
    {
        Library lib;
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        int result = 0;
        double seconds = Seconds([&] {
            moxtest::Scripted("login: name=Ann, password=s3cret, remember=1, press=enter", "",
                              [&] { result = lib.Initialize(service.Port("first")); });
        });
        EXPECT_EQ(result, 1);
        EXPECT_LT(seconds, 15.0) << "the start waited for the full 20 s";
        ASSERT_TRUE(service.WaitFor("room", 111));
        EXPECT_EQ(service.Ids("first"), (std::vector<int>{601, 602}));
        const auto login = Fields(service, "first", 601);
        ASSERT_EQ(login.size(), 3u);
        EXPECT_EQ(login[0], "Ann");
        EXPECT_EQ(login[1], "s3cret");
        EXPECT_NE(login[2], "hex:00000000000000000000000000000000") << "the machine id";
        EXPECT_EQ(Fields(service, "first", 602), std::vector<std::string>{"5"});
        EXPECT_EQ(lib.Close(), 1);
        // The close logs out and takes the room connection with it.
        ASSERT_TRUE(service.WaitFor("first", 104));
        EXPECT_EQ(Fields(service, "first", 104), std::vector<std::string>{"Ann"});
        EXPECT_TRUE(service.WaitForKind("room", "close"));
        EXPECT_TRUE(service.WaitForKind("first", "close"));
    }
    const std::string stored = moxtest::ReadWhole(registry);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos) << "a password in clear in the registry";
    EXPECT_NE(stored.find("sealed1:"), std::string::npos);

    // 2: unloaded and loaded again; the dialog is prefilled from the sealed store.
    {
        Library lib;
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        int result = 0;
        std::string log = moxtest::Scripted(
            "login: press=enter", "", [&] { result = lib.Initialize(service.Port("second")); });
        EXPECT_EQ(result, 1) << log;
        const auto login = Fields(service, "second", 601);
        ASSERT_EQ(login.size(), 3u);
        EXPECT_EQ(login[0], "Ann");
        EXPECT_EQ(login[1], "s3cret");
        EXPECT_EQ(lib.Close(), 1);
        ASSERT_TRUE(service.WaitFor("second", 104));
    }

    // 3: a wrong password; the -4 box answered No ends the start cleanly.
    {
        Library lib;
        const size_t threadsBefore = Threads();
        int result = 1;
        std::string log =
            moxtest::Scripted("login: remember=0, password=wrong, press=enter", "no",
                              [&] { result = lib.Initialize(service.Port("third")); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(moxtest::BoxLines(log),
                  (std::vector<std::string>{"box: MOX: Your login failed.\\nPlease verify your "
                                            "user name and password.\\n\\nDo you want to try "
                                            "again?"}));
        EXPECT_EQ(Fields(service, "third", 601)[1], "wrong");
        EXPECT_TRUE(service.WaitForKind("third", "close"));
        EXPECT_EQ(service.Ids("third"), std::vector<int>{601});  // no logout: never logged in
        EXPECT_EQ(lib.Close(), 0);  // the failed start closed the library already
        EXPECT_EQ(Threads(), threadsBefore) << "a thread of the failed start is still running";
    }
    EXPECT_EQ(service.Count("room", "open"), 2u);
}

TEST(MoxlinkSession, MemberCreationAfterOneFailedCheck) {
    svc::Service service({{"lobby", Lobby(620, 0)}, {"room", kRoom}});
    ASSERT_TRUE(service.Ok());
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    int result = 0;
    std::string log = moxtest::Scripted(
        "login: press=create; policy: press=accept; "
        "profile: member=Neo, realname=Neo One, password=pw1, verify=pw1, page=1, email=neo, "
        "press=ok; profile: email=neo@moxnet.example, press=ok",
        "ok,yes", [&] { result = lib.Initialize(service.Port("lobby")); });
    EXPECT_EQ(result, 1) << log;
    const auto lines = moxtest::BoxLines(log);
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_EQ(lines[0].rfind("box: MOX: Your Email address must contain an @ symbol!", 0), 0u);
    EXPECT_EQ(lines[1], "box: MOX: Do you want MOX to remember your password for you?");
    const auto created = Fields(service, "lobby", 620);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created[0], "Neo");
    EXPECT_NE(std::find(created.begin(), created.end(), "neo@moxnet.example"), created.end());
    EXPECT_TRUE(service.WaitFor("room", 111));
    // A second start while started is refused, and ends the running session.
    int again = 1;
    log = moxtest::Scripted("", "ok", [&] { again = lib.Initialize(service.Port("lobby")); });
    EXPECT_EQ(again, 0);
    EXPECT_EQ(moxtest::BoxLines(log),
              (std::vector<std::string>{"box: MOX: Moxlink.DLL has already been "
                                        "initialized.\\nSecond call detected\\nThis is a bad "
                                        "thing."}));
    EXPECT_TRUE(service.WaitFor("lobby", 104));
    EXPECT_EQ(lib.Close(), 0);
    const std::string stored = moxtest::ReadWhole(host::ConfigFolder("valdor") + "/registry");
    EXPECT_NE(stored.find("FirstTimeUser"), std::string::npos);
    EXPECT_EQ(stored.find("pw1"), std::string::npos);
}

}  // namespace
