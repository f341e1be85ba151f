// The exports before the library is initialised (each answers as its contract says and
// shows only the boxes it names) and the registration rules of the TellMe... exports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/api/gamedata.h"
#include "client/api/moxlink.h"
#include "client/connections/Registrations.h"
#include "host/http.h"
#include "tests/moxlink/moxlink_test_util.h"

namespace {

// The registrations take several callback signatures, so each needs a function of the matching
// type. These tests register the functions without raising a notice, so what matters is that their
// addresses are not null.
int IntCallback(int) { return 0; }
int DataCallback(void*, int, int) { return 0; }
int VoidCallback() { return 0; }
int ChatCallback(char*, char*, int) { return 0; }
int GameTypeCallback(const char*) { return 1; }
int RecordCallback(void*) { return 0; }

}  // namespace

// Depends on the library not being initialised when it runs: the expected values are the answers
// of that state, so a test that leaves the library started in the same process would break it.
TEST(ExportsBeforeInitialisation, EachAnswersAsItsContractSays) {
    // Real storage for the rows that take a buffer, so that a -1 there cannot be put down to a
    // null pointer. The lambdas capture these by reference, so they have to outlive the loop
    // below.
    char text[MOX_MAX_OPTION] = {};
    uint8_t buffer[16] = {};
    const uint8_t id[16] = {};
    MoxUdpPlayerData record{};
    int sender = 0;
    const struct {
        const char* name;
        // intptr_t lets one table hold the exports that answer with a number and the two that
        // answer with a window handle; a null handle, cast, compares as 0.
        std::function<intptr_t()> call;
        intptr_t expected;
    } rows[] = {
        {"CloseDLL", [] { return CloseDLL(); }, 0},
        {"SuppressMsgBox", [] { return SuppressMsgBox(); }, -1},
        {"CheckGameConnectStatus", [] { return CheckGameConnectStatus(); }, -1},
        {"WasGameRunning", [] { return WasGameRunning(); }, 0},
        {"SetGameState", [] { return SetGameState(1, 2); }, 0},
        {"PingTime", [] { return PingTime(0); }, -1},
        {"GetServerPopulation", [] { return GetServerPopulation(1); }, -1},
        {"GetGatheringPlaceHwnd",
         [] { return reinterpret_cast<intptr_t>(GetGatheringPlaceHwnd()); }, 0},
        {"GetGameChatHwnd", [] { return reinterpret_cast<intptr_t>(GetGameChatHwnd()); }, 0},
        {"CheckPlayerConnectStatus", [] { return CheckPlayerConnectStatus(0); }, -1},
        {"GetMyPlayerNumber", [] { return GetMyPlayerNumber(); }, -1},
        {"GetNumberOfPlayers", [&] { return GetNumberOfPlayers(text); }, -1},
        {"GetPlayerXName", [&] { return GetPlayerXName(text, 0); }, -1},
        {"GetNewPlayersIndex", [] { return GetNewPlayersIndex(); }, -1},
        {"ActivateNewPlayerX", [] { return ActivateNewPlayerX(0); }, -1},
        {"GetUDPPlayerData", [&] { return GetUDPPlayerData(0, &record); }, -1},
        {"GetGameOption", [&] { return GetGameOption("k", text); }, -1},
        {"TellMeUserPublicInfo", [] { return TellMeUserPublicInfo(0, nullptr, nullptr, 0, "x"); },
         -1},
        {"SendChatMessage", [] { return SendChatMessage("hi"); }, -1},
        {"SendUserComplaint", [] { return SendUserComplaint("a", "b"); }, -1},
        {"SendTCPMessage", [&] { return SendTCPMessage(buffer, 4); }, -1},
        {"SendTCPPointMessage", [&] { return SendTCPPointMessage(1, buffer, 4); }, -1},
        {"RecvTCPMessage", [&] { return RecvTCPMessage(buffer, 16, 1); }, -1},
        {"WaitForTCPMessage", [] { return WaitForTCPMessage(1); }, -1},
        {"PeekForTCPMessage", [&] { return PeekForTCPMessage(buffer, 16, 1); }, -1},
        {"CheckForAnyTCPMessage", [] { return CheckForAnyTCPMessage(); }, -1},
        {"FreeGameMessageBuffer", [] { return FreeGameMessageBuffer(); }, -1},
        {"SendUDPMessage", [&] { return SendUDPMessage(buffer, 4); }, -1},
        {"SendUDPPointMessage", [&] { return SendUDPPointMessage(1, buffer, 4); }, -1},
        {"RecvUDPMessage", [&] { return RecvUDPMessage(buffer, 16, &sender); }, -1},
        {"CheckForAnyUDPMessage", [] { return CheckForAnyUDPMessage(); }, -1},
        {"InitializeCustomServer", [] { return InitializeCustomServer(nullptr, 5); }, -1},
        {"SendCustomServerMessage", [&] { return SendCustomServerMessage(buffer, 4); }, -1},
        {"FreeCustomServerMessage", [] { return FreeCustomServerMessage(nullptr); }, -1},
        {"SetGameServerBufferData", [&] { return SetGameServerBufferData(buffer, 4, 0); }, -1},
        {"GetGameServerBufferData", [&] { return GetGameServerBufferData(buffer, 16, 0); }, -1},
        {"SaveUserGameData", [&] { return SaveUserGameData(buffer, 4, "k", 1); }, -1},
        {"GetUserGameData", [&] { return GetUserGameData(buffer, 16, "k", 1); }, -1},
        {"GetGlobalGameData", [&] { return GetGlobalGameData(buffer, 16, 1); }, -1},
        {"SaveGameResultData", [&] { return SaveGameResultData(buffer, 4, id, 1); }, -1},
        {"MoxLobbyWindowCommand", [] { return MoxLobbyWindowCommand(MOX_LOBBY_RAISE); }, -1},
    };
    // Each export runs in a Scripted call of its own, with an empty script and no answers, so a
    // box in the log belongs to the row being checked and is reported under its name.
    for (const auto& row : rows) {
        intptr_t got = 0;
        const std::string log = moxtest::Scripted("", "", [&] { got = row.call(); });
        EXPECT_EQ(got, row.expected) << row.name;
        EXPECT_EQ(moxtest::BoxLines(log), std::vector<std::string>{}) << row.name;
    }
    // The void ones do nothing; GameClose says why it cannot run.
    ShowGatheringPlace();
    // These return no value to compare; the test passes over them if they simply come back while
    // no lobby exists.
    HideGatheringPlace();
    ShowGameChat();
    HideGameChat();
    // GameClose stays out of the table because the table expects no boxes, while this export must
    // show one. Starting at 0 means the -1 below has to come from the call itself.
    int closed = 0;
    const std::string log = moxtest::Scripted("", "", [&] { closed = GameClose(); });
    EXPECT_EQ(closed, -1);
    EXPECT_EQ(moxtest::BoxLines(log),
              std::vector<std::string>{
                  moxtest::BoxLine("MOX", "GameClose cannot be called before InitializeDLL!\n")});
}

// The rules of the ten registrations (before initialisation, where they are allowed):
// mode 0 with nothing, 1 with a callback only, 2 with a window only; other modes as
// given. A refused registration changes nothing; the message is kept in mode 2 only.
TEST(ExportsRegistration, TheModesAndWhatTheyRequire) {
    // Serves purely as a non-null window address; all the kinds are given the same one.
    MoxWindowSink sink{};
    void* window = &sink;
    // Modes 0 to 2 refuse a surplus target as well as a missing one: mode 1 with a callback and a
    // window gives -1, just like mode 1 with neither. Modes 3 and 7 are accepted with both targets
    // and with none, which shows that other modes are not checked against their targets.
    const struct {
        int mode;
        bool callback, window;
        int expected;
    } rules[] = {{0, false, false, 0}, {0, true, false, -1},  {0, false, true, -1},
                 {1, true, false, 0},  {1, false, false, -1}, {1, true, true, -1},
                 {2, false, true, 0},  {2, false, false, -1}, {2, true, true, -1},
                 {3, true, true, 0},   {7, false, false, 0}};
    using Register = std::function<int(int, bool, bool, uint32_t)>;
    // Adapters that give the differing exports one signature: the two flags choose between a real
    // target and null, so one rule table can drive all the kinds. A new kind needs just one more
    // row here.
    const struct {
        const char* name;
        Register call;
    } kinds[] = {
        {"GameMess",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeGameMessReceived(m, c ? DataCallback : nullptr, w ? window : nullptr,
                                           msg);
         }},
        {"UDP",
         [&](int m, bool c, bool w, uint32_t msg) {
             // The extra last argument is the event, left null here because the mode rules do not
             // depend on it; what becomes of an event is checked further down.
             return TellMeUDPReceived(m, c ? DataCallback : nullptr, w ? window : nullptr, msg,
                                      nullptr);
         }},
        {"Chat",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeChatMessReceived(m, c ? ChatCallback : nullptr, w ? window : nullptr,
                                           msg);
         }},
        {"SpecialChat",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeSpecialChatReceived(m, c ? ChatCallback : nullptr, w ? window : nullptr,
                                              msg);
         }},
        {"Connected",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeGameConnected(m, c ? IntCallback : nullptr, w ? window : nullptr, msg);
         }},
        {"PlayerLeft",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMePlayerLeftGame(m, c ? IntCallback : nullptr, w ? window : nullptr, msg);
         }},
        {"UserDisconnected",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeUserDisconnected(m, c ? IntCallback : nullptr, w ? window : nullptr, msg);
         }},
        {"PlayerJoined",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMePlayerJoined(m, c ? VoidCallback : nullptr, w ? window : nullptr, msg);
         }},
        {"GameAttempted",
         [&](int m, bool c, bool w, uint32_t msg) {
             return TellMeGameAttempted(m, c ? GameTypeCallback : nullptr, w ? window : nullptr,
                                        msg);
         }},
    };
    // Eleven rules for nine kinds make 99 registrations. They run on top of one another, so a
    // rule's answer must follow from its arguments and not from what the kind held before.
    for (const auto& kind : kinds) {
        for (const auto& rule : rules) {
            SCOPED_TRACE(std::string(kind.name) + " mode " + std::to_string(rule.mode));
            EXPECT_EQ(kind.call(rule.mode, rule.callback, rule.window, 77), rule.expected);
        }
        // The registrations are global and outlast this loop, and the last rule leaves mode 7
        // behind. Going back to mode 0 gives the checks below a known start.
        EXPECT_EQ(kind.call(0, false, false, 0), 0);
    }
    // What a kind keeps: the message only in mode 2 (chat kinds: always); a refusal
    // leaves the last registration as it was.
    Registrations& r = TheRegistrations();
    // The message numbers differ from call to call so that the stored one tells which call set it:
    // 41 is accepted, and 42 is refused because mode 1 was given a window too.
    ASSERT_EQ(TellMeGameConnected(2, nullptr, window, 41), 0);
    ASSERT_EQ(TellMeGameConnected(1, IntCallback, window, 42), -1);
    {
        // The fields are read under the registry's own lock, in a block that ends before the next
        // export is called. An export that took the same std::mutex while it was held here would
        // deadlock.
        std::lock_guard<std::mutex> g(r.lock);
        EXPECT_EQ(r[Notice::kConnected].mode, 2);
        EXPECT_EQ(r[Notice::kConnected].message, 41u);
    }
    // Accepted this time, yet 43 is not kept: mode 1 stores 0, which also replaces the 41 left
    // from mode 2.
    ASSERT_EQ(TellMeGameConnected(1, IntCallback, nullptr, 43), 0);
    // The chat kind differs: it keeps 44 although the mode is 1, and it has a buffer once it is
    // active.
    ASSERT_EQ(TellMeChatMessReceived(1, ChatCallback, nullptr, 44), 0);
    {
        std::lock_guard<std::mutex> g(r.lock);
        EXPECT_EQ(r[Notice::kConnected].message, 0u);
        EXPECT_EQ(r.chat->message, 44u);
        EXPECT_TRUE(r.chat->active);
        EXPECT_NE(r.chat->buffer, nullptr);
    }
    // Mode 0 switches chat off through its active flag; the chat record itself stays, as it is
    // still read through the pointer afterwards.
    ASSERT_EQ(TellMeChatMessReceived(0, nullptr, nullptr, 45), 0);
    {
        std::lock_guard<std::mutex> g(r.lock);
        EXPECT_FALSE(r.chat->active);
    }
    // The UDP kind's event stays through mode 0.
    MoxEvent event{};
    // Mode 3 is accepted without a callback or window, so the event is the one thing this call
    // hands over. The mode 0 call after it passes a null event, and that must not replace the
    // stored one.
    ASSERT_EQ(TellMeUDPReceived(3, nullptr, nullptr, 0, &event), 0);
    ASSERT_EQ(TellMeUDPReceived(0, nullptr, nullptr, 0, nullptr), 0);
    {
        std::lock_guard<std::mutex> g(r.lock);
        EXPECT_EQ(r.udpEvent, &event);
    }
    // Takes back the mode 1 registration made above, so that IntCallback does not stay registered
    // for tests that run later in this process.
    ASSERT_EQ(TellMeGameConnected(0, nullptr, nullptr, 0), 0);
    (void)RecordCallback;
}

// The results server's bodies and replies.
TEST(GameData, LettersBodiesAndReplies) {
    // Every byte becomes two letters, low half first, counted from 'a'. For 'a', 0x61, the halves
    // 1 and 6 give "bg"; 'b', 0x62, gives "cg".
    EXPECT_EQ(api::EncodeLetters(reinterpret_cast<const uint8_t*>("abc"), 3), "bgcgdg");
    const std::string body = api::GlobalDataBody("KEY", 1);
    // Two 32-bit little-endian numbers, the 1 passed in and the key's length 3, then the key
    // without a terminator: 4 + 4 + 3 = 11 bytes. The length is spelled out because the string
    // would otherwise end at its first zero byte.
    EXPECT_EQ(body, std::string("\x01\0\0\0\x03\0\0\0KEY", 11));
    const api::ResultsRequest r = api::MakeRequest(api::kGlobalDataPath, body);
    // The same letter coding applied to the whole body: 01 gives "ba", 03 gives "da", and 'K',
    // 0x4B, gives "le".
    EXPECT_EQ(r.body, "baaaaaaadaaaaaaalefejf");
    // Counts the letters sent, 11 * 2 = 22, not the bytes before coding.
    EXPECT_EQ(r.headers[2], "Content-length: 22");
    EXPECT_EQ(api::RequestNumber(0), 0);
    EXPECT_EQ(api::RequestNumber(255), 255);
    // The number wraps after 255, as if only its low byte were kept.
    EXPECT_EQ(api::RequestNumber(256), 0);
    // size is the room offered, and result is the number of bytes copied, or -1 when the marker is
    // absent. A marker with nothing after it gives 0, and four bytes of data with room for two
    // give 2 and "DA". The last row has zero bytes before and after the marker, so neither the
    // search nor the copy may stop at one.
    const struct {
        std::string reply;
        int32_t size;
        int32_t result;
        std::string copied;
    } rows[] = {
        {"GP data follows:", 16, 0, ""},  // the marker last: nothing to copy
        {"no marker", 16, -1, ""},
        {"", 16, -1, ""},
        {"head GP data follows:DATA", 16, 4, "DATA"},
        {"GP data follows:DATA", 2, 2, "DA"},
        {"GP data follows:DATA", 0, 0, ""},
        {std::string("\0\0GP data follows:\0x", 20), 16, 2, std::string("\0x", 2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        // Must be at least as large as the biggest size in the rows, 16, since that is the room
        // CopyGlobalData is told it has.
        uint8_t out[16] = {};
        EXPECT_EQ(api::CopyGlobalData(row.reply, out, row.size), row.result);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), row.copied.size()), row.copied);
    }
    // The phrase is found between zero bytes, so the reply is not treated as a C string. The next
    // reply has both words but not the phrase unbroken, and is refused.
    EXPECT_TRUE(api::ResultsPosted(std::string("\0Results posted\0", 16)));
    EXPECT_FALSE(api::ResultsPosted("Results not posted"));
    // The scheme is matched without regard to case; ftp and file addresses are turned down.
    EXPECT_TRUE(host::http::AllowedUrl("HTTPS://results.example/"));
    EXPECT_FALSE(host::http::AllowedUrl("ftp://results.example/"));
    EXPECT_FALSE(host::http::AllowedUrl("file:///etc/passwd"));
}
