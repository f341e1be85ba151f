// The binding of the client library against stand-ins of the library (fakemox.cpp): where
// it is looked for, the 55 entry points, the start and its registrations, the boxes of a
// missing library or export, "no such record" passed on, the lobby window command, and
// the library's threads delivering while the game takes and closes (these tests also run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "host/module.h"
#include "host/nullbackend.h"
#include "online/zolklink.h"
#include "tests/online_session/session_fixture.h"

namespace onlinetest {
namespace {

std::string FakePath(const char* variant) {
    return std::string(FAKEMOX_DIR) + "/" + variant + "/" + ZolkLink::kLibraryName;
}

// The stand-in's controls, found in the same (never unloaded) library.
class FakeLibrary {
public:
    // The library stays loaded from one test to the next, so the reset here keeps a log, start
    // result or record answer of an earlier test out of this one. Made after the attach, it would
    // wipe the callbacks just registered.
    explicit FakeLibrary(const char* variant) {
        std::string error;
        module_.reset(host::Module::Open(FakePath(variant), error));
        EXPECT_NE(module_, nullptr) << error;
        Call<void (*)()>("FakeMox_Reset")();
    }
    // A symbol lookup gives a bare address, so the caller names the function's type. Nothing
    // checks it: F has to match the signature in fakemox.cpp exactly.
    template <class F>
    F Call(const char* name) {
        return reinterpret_cast<F>(module_->Symbol(name));
    }
    std::string Log() { return Call<const char* (*)()>("FakeMox_Log")(); }

private:
    std::unique_ptr<host::Module> module_;
};

class BindingTest : public SessionTest {
protected:
    // A binding that looks only at the stand-in of that variant.
    ZolkLink* Binding(const char* variant) {
        // Handed over to AttachSession and not deleted by the tests. After a failed start the
        // pointer is dead, so those tests look only at the game, the boxes and the log.
        auto* link = new ZolkLink;
        link->SetPlaces({FakePath(variant)});
        link->SetLobby("127.0.0.1", 4242);
        return link;
    }
};

TEST(ZolkLinkPlaces, AreTheProgramsFolderThenThePrefixesLibraryFolder) {
    // A folder that ends in bin gets a second place beside it: /opt/casino/bin loses bin and gains
    // lib/tromble. A folder without bin gives one place, and a relative one none.
    EXPECT_EQ(ZolkLink::LibraryPlaces("/opt/casino/bin"),
              (std::vector<std::string>{"/opt/casino/bin/libMoxlink.so",
                                        "/opt/casino/lib/tromble/libMoxlink.so"}));
    EXPECT_EQ(ZolkLink::LibraryPlaces("/home/ann/casino"),
              std::vector<std::string>{"/home/ann/casino/libMoxlink.so"});
    EXPECT_TRUE(ZolkLink::LibraryPlaces("relative/bin").empty());
}

TEST(ZolkLinkModule, LoadsOnlyByAbsolutePath) {
    std::string error;
    // Refused for its form: a bare name would make the dynamic loader search its own paths. The
    // second name below is absolute and fails because no such file is there.
    EXPECT_EQ(host::Module::Open("libMoxlink.so", error), nullptr);
    EXPECT_NE(error.find("absolute"), std::string::npos);
    EXPECT_EQ(host::Module::Open("/nonexistent/libMoxlink.so", error), nullptr);
}

TEST_F(BindingTest, StartingBindsEveryEntryPointAndRegistersTheNotices) {
    FakeLibrary fake("full");
    ZolkLink* link = Binding("full");
    game->AttachSession(link);
    ASSERT_EQ(game->Session(), link);
    EXPECT_TRUE(link->IsBound());
    EXPECT_EQ(ZolkEntryPoints::kCount, 55);
    // Reads the struct as an array of pointers, which holds only while its entries come first and
    // without gaps. Indexes 0 to 54 are the 55 required entry points, index 55 the optional one.
    const void* const* entries = reinterpret_cast<const void* const*>(&link->Entries());
    for (int i = 0; i <= ZolkEntryPoints::kCount; ++i)  // and the optional command
        EXPECT_NE(entries[i], nullptr) << i;
    EXPECT_EQ(std::string(fake.Call<const char* (*)()>("FakeMox_LastHost")()), "127.0.0.1");
    EXPECT_EQ(fake.Call<int (*)()>("FakeMox_LastPort")(), 4242);
    EXPECT_EQ(fake.Log(),
              "InitializeZOLK 4242 0\n"
              "TellMeGameMessReceived 1 callback nowindow\n"
              "TellMeGameConnected 1 callback nowindow\n"
              "TellMeUserDisconnected 1 callback nowindow\n"
              "TellMePlayerLeftGame 1 callback nowindow\n"
              "TellMePlayerJoined 1 callback nowindow\n");
    game->EndOnline();
    EXPECT_NE(fake.Log().find("CloseDLL"), std::string::npos);
}

TEST_F(BindingTest, AMissingLibraryIsSaidInItsBox) {
    ZolkLink* link = Binding("none");
    testing::internal::CaptureStderr();
    game->AttachSession(link);  // deleted: the start failed
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->Session(), nullptr);
    EXPECT_NE(boxes.find("box: File load error: Moxlink.dll not found in Window system "
                         "folder.\\nPlease check your installation before continuing."),
              std::string::npos)
        << boxes;
}

TEST_F(BindingTest, AMissingExportClosesTheLibraryAndSaysSo) {
    FakeLibrary fake("missing");
    ZolkLink* link = Binding("missing");
    testing::internal::CaptureStderr();
    game->AttachSession(link);
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->Session(), nullptr);
    EXPECT_NE(boxes.find("box: Initialization Error: There was a problem Initializing "
                         "Moxlink.dll.\\nPlease check your installation before continuing."),
              std::string::npos)
        << boxes;
    // No InitializeZOLK line: the entry points are all looked up before the library is started, so
    // one missing export stops the start.
    EXPECT_EQ(fake.Log(), "CloseDLL\n");  // found before the missing one: called
}

TEST_F(BindingTest, ALibraryThatDoesNotStartFailsWithoutABoxOfItsOwn) {
    FakeLibrary fake("full");
    // Has to follow the FakeLibrary, whose reset puts the result back to 1.
    fake.Call<void (*)(int)>("FakeMox_SetInitResult")(0);
    testing::internal::CaptureStderr();
    game->AttachSession(Binding("full"));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("box:"), std::string::npos);
    EXPECT_EQ(game->Session(), nullptr);
    EXPECT_EQ(fake.Log().find("TellMe"), std::string::npos);
}

TEST_F(BindingTest, ASecondStartAfterACloseBindsAgain) {
    FakeLibrary fake("full");
    ZolkLink* link = Binding("full");
    game->AttachSession(link);
    // Closed directly and not through EndOnline, so the link lives on and can be started again.
    link->Close();
    EXPECT_FALSE(link->IsBound());
    EXPECT_EQ(link->CheckGameConnectStatus(), -1);  // no entry point: the link is gone
    EXPECT_EQ(link->Start(nullptr), 0);
    EXPECT_TRUE(link->IsBound());
    EXPECT_EQ(link->CheckGameConnectStatus(), 0);
}

TEST_F(BindingTest, NoSuchRecordIsToldApartFromAFailure) {
    FakeLibrary fake("full");
    ZolkLink* link = Binding("full");
    game->AttachSession(link);
    auto answer = fake.Call<void (*)(int)>("FakeMox_SetRecordAnswer");
    char buffer[8];
    // Pairs of library answer and binding answer. Only the "no such record" code is translated;
    // -1, 0 and 8 pass through unchanged.
    const std::pair<int, int> cases[] = {
        {MOX_NO_SUCH_RECORD, session_result::kNoSuchRecord}, {-1, -1}, {0, 0}, {8, 8}};
    for (auto [library, binding] : cases) {
        answer(library);
        EXPECT_EQ(link->GetUserGameData(buffer, 8, OnlineSession::kRecordKey, 1), binding);
    }
    EXPECT_NE(fake.Log().find("GetUserGameData TrombleGoodies 1"), std::string::npos);
}

TEST_F(BindingTest, TheLobbyWindowCommandIsOptional) {
    FakeLibrary full("full");
    ZolkLink* link = Binding("full");
    game->AttachSession(link);
    game->LobbyWindowCommand(OnlineSession::kLobbyMinimise);
    EXPECT_NE(full.Log().find("MoxLobbyWindowCommand 3"), std::string::npos);
    game->EndOnline();

    FakeLibrary bare("nolobby");
    ZolkLink* without = Binding("nolobby");
    game->AttachSession(without);
    // An absent optional export must not fail the start, as a required one does in the test above.
    ASSERT_EQ(game->Session(), without);
    EXPECT_EQ(without->Entries().MoxLobbyWindowCommand, nullptr);
    EXPECT_EQ(without->LobbyWindowCommand(OnlineSession::kLobbyRaise), 0);
    EXPECT_TRUE(without->HasLobbyWindow());
}

TEST_F(BindingTest, MessagesFromTheLibrarysThreadsAllArrive) {
    FakeLibrary fake("full");
    game->AttachSession(Binding("full"));
    constexpr int kEach = 5000;
    fake.Call<void (*)(int, int)>("FakeMox_Deliver")(2, kEach);
    auto delivered = fake.Call<int (*)()>("FakeMox_Delivered");
    while (delivered() < 2 * kEach) Dispatch();
    // The count can reach 10000 just after a Dispatch, with messages still queued. Joining and
    // dispatching once more takes the rest.
    fake.Call<void (*)()>("FakeMox_JoinThreads")();
    Dispatch();
    // One counter for each sender. The two threads may mix freely, but each one's values must run
    // 0, 1, 2 and so on, so a lost, doubled or swapped message fails.
    int next[2] = {0, 0};
    for (const Recorder::Seen& seen : recorder.seen) {
        ASSERT_EQ(seen.type, 9000);
        ASSERT_TRUE(seen.sender == 1 || seen.sender == 2);
        int32_t value;
        std::memcpy(&value, seen.bytes.data() + 4, 4);
        ASSERT_EQ(value, next[seen.sender - 1]++);
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
}

TEST_F(BindingTest, NothingArrivesOnceTheCloseHasReturned) {
    FakeLibrary fake("full");
    game->AttachSession(Binding("full"));
    // Far more than can be taken before the close; waiting for 1000 shows that the threads are
    // really running.
    fake.Call<void (*)(int, int)>("FakeMox_Deliver")(2, 1000000);
    auto delivered = fake.Call<int (*)()>("FakeMox_Delivered");
    while (delivered() < 1000) Dispatch();
    game->EndOnline();  // CloseDLL stops the threads
    const int32_t queued = game->QueuedNetMsgCount();
    const int after = delivered();
    // Below the full 2 x 1000000, so the threads were stopped midway and did not simply run out.
    EXPECT_LT(after, 2000000);
    EXPECT_EQ(game->QueuedNetMsgCount(), queued);
    EXPECT_EQ(delivered(), after);
}

}  // namespace
}  // namespace onlinetest
