// A stand-in for the client library, built as a shared library named like it, for the
// binding's tests: every export of client/api/moxlink.h (one left out when FAKEMOX_OMIT
// names it), each call written to a log, with results the test sets and threads of its
// own that deliver game messages as the library's receive thread would. Its close stops
// and joins those threads first, so no callback runs once CloseDLL has returned.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/api/moxlink.h"

// Plays the client library with two sets of functions over the same globals: the FakeMox_
// controls, by which a test sets results, reads the log and starts threads, and the library's own
// exports, many of which just give a fixed answer. FakeMox_Deliver starts threads that fetch the
// registered message callback and call it; CloseDLL and FakeMox_Reset stop and join them. A reset
// clears the callbacks, so it belongs before the binding registers its own. The macro gives C
// names, which a lookup by name can find, and keeps them visible in a build that hides symbols by
// default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards the log and the callback slots. It is held neither while a callback runs nor while
// threads are joined.
std::mutex g_mutex;
std::string g_log;
std::string g_lastHost;
int g_lastPort = 0;
int g_initResult = 1;
// Handed back by GetUserGameData as it is, so a test can play a length, a failure or a missing
// record.
int g_recordAnswer = 0;
int g_status = 0;
// Read afresh by the delivery threads before each message, so a change takes effect with the next
// one.
MoxDataCallback g_onMessage = nullptr;
MoxIntCallback g_onConnected = nullptr;
MoxIntCallback g_onLeft = nullptr;
MoxIntCallback g_onDisconnected = nullptr;
MoxVoidCallback g_onJoined = nullptr;
// No lock covers the vector itself: starting, joining and stopping threads must not overlap.
std::vector<std::thread> g_threads;
std::atomic<bool> g_stop{false};
std::atomic<int> g_delivered{0};

// Takes the mutex itself, and std::mutex is not recursive: a caller that already held it would
// deadlock. Register and CloseDLL therefore log first and lock afterwards.
void Log(const std::string& line) {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_log += line + "\n";
}

// A template because the callbacks differ in type while the steps are the same; the slot comes by
// reference, so each export names the global it fills.
template <class Callback>
int Register(const char* name, int mode, Callback callback, void* window, Callback& slot) {
    Log(std::string(name) + " " + std::to_string(mode) + (callback ? " callback" : " none") +
        (window ? " window" : " nowindow"));
    std::lock_guard<std::mutex> hold(g_mutex);
    // Any mode other than 1 empties the slot, and a delivery thread that then finds no message
    // callback ends.
    slot = mode == 1 ? callback : nullptr;
    return 0;
}

// Must be called without g_mutex held: a thread waiting for the mutex to fetch its callback would
// never finish, and the join would hang.
void StopThreads() {
    g_stop = true;
    for (std::thread& t : g_threads)
        if (t.joinable()) t.join();
    g_threads.clear();
    // Lowered only after the joins, or a thread could miss the signal and run on. Left up, it
    // would end the threads of the next FakeMox_Deliver before their first message.
    g_stop = false;
}

}  // namespace

// ---- the test's controls --------------------------------------------------------------------

FAKE_EXPORT const char* FakeMox_Log() {
    // Static, so the returned pointer outlives the lock and is not disturbed when g_log grows; the
    // next call replaces the text.
    static std::string copy;
    std::lock_guard<std::mutex> hold(g_mutex);
    copy = g_log;
    return copy.c_str();
}
FAKE_EXPORT void FakeMox_Reset() {
    // Comes before the lock, which the threads need for every message, and before the counter is
    // zeroed, or a late delivery would raise it again.
    StopThreads();
    std::lock_guard<std::mutex> hold(g_mutex);
    g_log.clear();
    g_initResult = 1;
    g_recordAnswer = 0;
    g_status = 0;
    g_onMessage = nullptr;
    g_onConnected = g_onLeft = g_onDisconnected = nullptr;
    g_onJoined = nullptr;
    g_delivered = 0;
}
FAKE_EXPORT void FakeMox_SetInitResult(int result) { g_initResult = result; }
FAKE_EXPORT void FakeMox_SetRecordAnswer(int answer) { g_recordAnswer = answer; }
// Points into the global itself, so it holds only until the next InitializeZOLK stores another
// host.
FAKE_EXPORT const char* FakeMox_LastHost() { return g_lastHost.c_str(); }
FAKE_EXPORT int FakeMox_LastPort() { return g_lastPort; }
FAKE_EXPORT int FakeMox_Delivered() { return g_delivered.load(); }
// Threads delivering count messages {9000, i} each (sender = the thread's number + 1), as
// fast as they can, or until the close stops them.
FAKE_EXPORT void FakeMox_Deliver(int threads, int count) {
    for (int t = 0; t < threads; ++t) {
        // Captured by value, since the loop variable and the arguments are gone while the thread
        // still runs.
        g_threads.emplace_back([t, count] {
            for (int i = 0; i < count && !g_stop.load(); ++i) {
                MoxDataCallback callback;
                {
                    // Only the copying of the pointer is locked. The callback runs unlocked, so a
                    // library call made from it can write to the log.
                    std::lock_guard<std::mutex> hold(g_mutex);
                    callback = g_onMessage;
                }
                // A thread started before a callback is registered ends here without delivering.
                if (!callback) return;
                // The type in little-endian order: 0x2328 is 9000. The message's index follows in
                // the last four bytes.
                unsigned char data[8] = {0x28, 0x23, 0, 0};
                std::memcpy(data + 4, &i, 4);
                callback(data, t + 1, sizeof data);
                // Counted after the callback has returned, so a count of n means that n callbacks
                // are finished.
                ++g_delivered;
            }
        });
    }
}
// Leaves the stop flag down, unlike StopThreads: the threads deliver their full count before this
// returns.
FAKE_EXPORT void FakeMox_JoinThreads() {
    for (std::thread& t : g_threads)
        if (t.joinable()) t.join();
    g_threads.clear();
}

// ---- the exports ---------------------------------------------------------------------------

FAKE_EXPORT int InitializeDLL(const char*, int) { return 1; }
FAKE_EXPORT int InitializeZOLK(const char* host, int port, void* window, int udpPort) {
    Log("InitializeZOLK " + std::to_string(port) + " " + std::to_string(udpPort));
    // A null host is kept as an empty text, since a std::string cannot be made from null.
    g_lastHost = host ? host : "";
    g_lastPort = port;
    if (g_initResult) g_status = 0;
    return g_initResult;
}
FAKE_EXPORT int CloseDLL(void) {
    // Joined before the slot is emptied: a thread may already have fetched the callback and still
    // be inside it. A call from a delivery thread itself would have it wait for its own end.
    StopThreads();
    Log("CloseDLL");
    std::lock_guard<std::mutex> hold(g_mutex);
    g_onMessage = nullptr;
    return 1;
}
FAKE_EXPORT int GameClose(void) {
    Log("GameClose");
    return 1;
}
FAKE_EXPORT int SuppressMsgBox(void) { return 0; }
FAKE_EXPORT int CheckGameConnectStatus(void) { return g_status; }
FAKE_EXPORT int WasGameRunning(void) { return 0; }
FAKE_EXPORT int SetGameState(int, int) { return 0; }
FAKE_EXPORT int PingTime(int) { return -1; }
FAKE_EXPORT int GetServerPopulation(int) { return -1; }
FAKE_EXPORT void ShowGatheringPlace(void) {}
FAKE_EXPORT void HideGatheringPlace(void) {}
FAKE_EXPORT void ShowGameChat(void) {}
FAKE_EXPORT void HideGameChat(void) {}
FAKE_EXPORT void* GetGatheringPlaceHwnd(void) {
    // The address of a static gives the same non-null handle on each call.
    static int window;
    return &window;
}
FAKE_EXPORT void* GetGameChatHwnd(void) { return nullptr; }
FAKE_EXPORT int CheckPlayerConnectStatus(int) { return -1; }
FAKE_EXPORT int GetMyPlayerNumber(void) { return 0; }
FAKE_EXPORT int GetNumberOfPlayers(char*) { return 1; }
// Agrees with the fixed answers above, one player whose number is 0. For any other number the
// buffer is left untouched.
FAKE_EXPORT int GetPlayerXName(char* name, int player) {
    if (player != 0) return 0;
    std::strcpy(name, "Ann");
    return 1;
}
FAKE_EXPORT int GetNewPlayersIndex(void) { return -1; }
FAKE_EXPORT int ActivateNewPlayerX(int) { return 0; }
FAKE_EXPORT int GetUDPPlayerData(int, MoxUdpPlayerData*) { return -1; }
FAKE_EXPORT int GetGameOption(const char*, char*) { return 0; }
// Like the other four logged registrations, it only picks the slot; the unnamed last argument is
// not in the log.
FAKE_EXPORT int TellMeGameMessReceived(int mode, MoxDataCallback callback, void* window, uint32_t) {
    return Register("TellMeGameMessReceived", mode, callback, window, g_onMessage);
}
FAKE_EXPORT int TellMeUDPReceived(int, MoxDataCallback, void*, uint32_t, MoxEvent*) { return 0; }
FAKE_EXPORT int TellMeChatMessReceived(int, MoxChatCallback, void*, uint32_t) { return 0; }
FAKE_EXPORT int TellMeSpecialChatReceived(int, MoxChatCallback, void*, uint32_t) { return 0; }
FAKE_EXPORT int TellMeGameConnected(int mode, MoxIntCallback callback, void* window, uint32_t) {
    return Register("TellMeGameConnected", mode, callback, window, g_onConnected);
}
FAKE_EXPORT int TellMePlayerLeftGame(int mode, MoxIntCallback callback, void* window, uint32_t) {
    return Register("TellMePlayerLeftGame", mode, callback, window, g_onLeft);
}
FAKE_EXPORT int TellMeUserDisconnected(int mode, MoxIntCallback callback, void* window, uint32_t) {
    return Register("TellMeUserDisconnected", mode, callback, window, g_onDisconnected);
}
FAKE_EXPORT int TellMePlayerJoined(int mode, MoxVoidCallback callback, void* window, uint32_t) {
    return Register("TellMePlayerJoined", mode, callback, window, g_onJoined);
}
FAKE_EXPORT int TellMeGameAttempted(int, MoxGameTypeCallback, void*, uint32_t) { return 0; }
FAKE_EXPORT int TellMeUserPublicInfo(int, MoxRecordCallback, void*, uint32_t, const char*) {
    return 0;
}
FAKE_EXPORT int SendChatMessage(const char*) { return 0; }
FAKE_EXPORT int SendUserComplaint(const char*, const char*) { return 1; }
// Logs the length alone, so a test can count and size the messages but not read them.
FAKE_EXPORT int SendTCPMessage(const void*, int length) {
    Log("SendTCPMessage " + std::to_string(length));
    return 1;
}
FAKE_EXPORT int SendTCPPointMessage(int player, const void*, int length) {
    Log("SendTCPPointMessage " + std::to_string(player) + " " + std::to_string(length));
    return 1;
}
FAKE_EXPORT int RecvTCPMessage(void*, int, int) { return -1; }
FAKE_EXPORT int WaitForTCPMessage(int) { return -1; }
FAKE_EXPORT int PeekForTCPMessage(void*, int, int) { return -2; }
FAKE_EXPORT int CheckForAnyTCPMessage(void) { return -2; }
FAKE_EXPORT int FreeGameMessageBuffer(void) { return 0; }
FAKE_EXPORT int SendUDPMessage(const void*, int) { return -1; }
FAKE_EXPORT int SendUDPPointMessage(int, const void*, int) { return -1; }
FAKE_EXPORT int RecvUDPMessage(void*, int, int*) { return -1; }
FAKE_EXPORT int CheckForAnyUDPMessage(void) { return -1; }
FAKE_EXPORT int InitializeCustomServer(void*, uint32_t) { return 0; }
FAKE_EXPORT int SendCustomServerMessage(const void*, int) { return -1; }
FAKE_EXPORT int FreeCustomServerMessage(void*) { return 0; }
FAKE_EXPORT int SetGameServerBufferData(const void*, int, int) { return 1; }
FAKE_EXPORT int GetGameServerBufferData(void*, int, int) { return 1; }
// The key goes straight into the log text and must not be null.
FAKE_EXPORT int SaveUserGameData(const void*, int, const char* key, int record) {
    Log(std::string("SaveUserGameData ") + key + " " + std::to_string(record));
    return 1;
}
#ifndef FAKEMOX_OMIT_GetUserGameData
// Never writes to the buffer: a positive answer such as 8 comes back with the caller's bytes
// unchanged.
FAKE_EXPORT int GetUserGameData(void*, int, const char* key, int record) {
    Log(std::string("GetUserGameData ") + key + " " + std::to_string(record));
    return g_recordAnswer;
}
#endif
FAKE_EXPORT int GetGlobalGameData(void*, int, int) { return -1; }
FAKE_EXPORT int SaveGameResultData(const void*, int, const uint8_t*, int) { return -1; }
#ifndef FAKEMOX_OMIT_MoxLobbyWindowCommand
FAKE_EXPORT int MoxLobbyWindowCommand(int command) {
    Log("MoxLobbyWindowCommand " + std::to_string(command));
    return 1;
}
#endif
