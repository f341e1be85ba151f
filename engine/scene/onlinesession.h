// The game object's door to the on-line service: one OnlineSession per on-line session,
// owned by the game object (qorGame::StartOnline makes it, qorGame::EndOnline closes and
// deletes it). The client library's binding (online/zolklink.h) is the real one; tests
// use a fake (tests/online_support/fakesession.h) with scripted players, recorded sends,
// in-memory records with injected failures and a game-server buffer.
//
// A session has two layers:
// - The library's calls (the pure virtual operations below), with the library's own
//   answers: each may answer -1 when the link is gone, which the game object turns into
//   a connection failure (the crash room). They never throw and may be called from any
//   thread; the game never calls them while it holds its own lock (qorGame::Lock).
// - The record and buffer wrappers, shared by every session: a record is stored under
//   the key "TrombleGoodies" with one byte of value 1 after its data; a wait for the
//   service's answer polls every 100 ms and gives up after the wait limit (30 s, the
//   setting "ServiceWaitSeconds"), which counts as a failure. Only the library's "no such
//   record" answer makes the default records (5000 and the hotel room) get written.
//
// The library's threads reach the game through the notifications of
// online/sessionevents.h, which look up the current session (Current) and do nothing
// when there is none: Close clears it under the game object's lock before the library is
// closed, and the library runs no notification after its close has returned.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

class Window;

// The answers of the record and buffer operations.
namespace session_result {
constexpr int32_t kPending = 0;        // load: the service has not answered yet
constexpr int32_t kFailed = -1;        // refused, not sent, unanswered, the link gone
constexpr int32_t kSavePending = -2;   // save: sent, the answer comes later
constexpr int32_t kSaveTooLong = -3;   // save: more than 254 bytes, nothing sent
constexpr int32_t kNoSuchRecord = -3;  // load: the service holds no such record
constexpr int32_t kSaved = 1;
constexpr int32_t kBufferCopied = 1;  // game-server buffer: the data is there
}  // namespace session_result

class OnlineSession {
public:
    static constexpr const char* kRecordKey = "TrombleGoodies";
    static constexpr int32_t kCashRecord = 1;         // one 8-byte double
    static constexpr int32_t kPossessionsRecord = 2;  // one 254-byte block
    static constexpr uint32_t kPossessionsSize = 254;
    static constexpr uint32_t kMaxRecordLength = 254;
    static constexpr double kDefaultCash = 5000.0;
    static constexpr uint32_t kPollIntervalMs = 100;
    static constexpr uint32_t kDefaultWaitLimitMs = 30000;
    // The text buffers the library fills (member names, game options) hold this much.
    static constexpr size_t kTextSize = 256;

    // The wait limit from the settings ("ServiceWaitSeconds", 1 to 600, default 30)
    // when an application exists, else the default.
    OnlineSession();
    // Stops being the current session.
    virtual ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    // The session the library's notifications reach (null: none).
    static OnlineSession* Current();

    // Makes this the current session and opens the library (Open): 0 when it runs (the
    // member is logged in), 1 when it failed (the failure has been shown in a box).
    int32_t Start(Window* owner);
    // Stops being the current session (under the game object's lock), clears the flags
    // and, when the library was opened, shuts it down (Shutdown). Always true.
    bool Close();
    // Leaves the member's game (GameClose) and clears the in-session flag; GameClose's
    // answer.
    int32_t LeaveGame();

    bool IsOpen() const { return open_.load(); }
    // Set when the library says the member's game has started, cleared when it is left.
    bool InSession() const { return inSession_.load(); }
    void SetInSession(bool inSession) { inSession_.store(inSession); }

    // ---- the library's calls (answers as the library gives them) ----------------------
    virtual int32_t CheckGameConnectStatus() = 0;  // -1 the link is gone
    virtual int32_t GameClose() = 0;
    virtual int32_t WasGameRunning() = 0;  // 1 the member joined a running game
    virtual int32_t GetMyPlayerNumber() = 0;
    virtual int32_t GetNumberOfPlayers() = 0;
    // 1 found (the name, kTextSize bytes at most, into name), 0 none (name untouched).
    virtual int32_t GetPlayerXName(char* name, int32_t player) = 0;
    virtual int32_t GetNewPlayersIndex() = 0;  // -1 none left
    virtual int32_t ActivateNewPlayerX(int32_t player) = 0;
    // 1 found (kTextSize bytes at most into value), 0 not.
    virtual int32_t GetGameOption(const char* key, char* value) = 0;
    virtual int32_t SendTCPMessage(const void* data, int32_t length) = 0;
    virtual int32_t SendTCPPointMessage(int32_t player, const void* data, int32_t length) = 0;
    virtual int32_t SetGameServerBufferData(const void* data, int32_t length, int32_t number) = 0;
    virtual int32_t GetGameServerBufferData(void* buffer, int32_t size, int32_t number) = 0;
    virtual int32_t SaveUserGameData(const void* data, int32_t length, const char* key,
                                     int32_t record) = 0;
    virtual int32_t GetUserGameData(void* buffer, int32_t size, const char* key,
                                    int32_t record) = 0;
    virtual int32_t FreeGameMessageBuffer() = 0;
    // Whether the lobby window exists, and raising, restoring or minimising it (the
    // commands below): 1 done, 0 no lobby window or no way to reach it, -1 the link is
    // gone.
    static constexpr int32_t kLobbyRaise = 1;
    static constexpr int32_t kLobbyRestore = 2;
    static constexpr int32_t kLobbyMinimise = 3;
    virtual bool HasLobbyWindow() = 0;
    virtual int32_t LobbyWindowCommand(int32_t command) = 0;

    // ---- records and the game-server buffer ------------------------------------------
    // Stores length bytes (at most 254, else kSaveTooLong and nothing is sent) with the
    // byte 1 appended. Without wait: the library's first answer. With it: polled while
    // the answer is "sent, waiting"; kSaved, or kFailed (refused, or no answer within
    // the wait limit).
    int32_t SaveUserRecord(int32_t record, const void* data, uint32_t length, bool wait);
    // Reads a record into buffer: the bytes copied (the appended byte falls outside a
    // buffer of the record's own size), kPending (without wait, or never with it),
    // kNoSuchRecord, or kFailed (refused, not sent, or no answer within the wait limit).
    int32_t LoadUserRecord(int32_t record, void* buffer, uint32_t size, bool wait);
    // LoadUserRecord; when the service has no such record, the default records are
    // written (once per session) and the buffer gets the default record's bytes as a
    // read would: their count, or kFailed when the defaults could not be saved. Every
    // other answer is passed on and writes no default.
    int32_t LoadUserRecordWithDefaults(int32_t record, void* buffer, uint32_t size, bool wait);
    // Writes record 1 = 5000.0 and record 2 = 254 bytes starting 1, 1, 1 (the hotel
    // room), each waited for; 1 when both were saved (now or earlier in this session),
    // else kFailed.
    int32_t CreateDefaultUserRecords();
    bool DefaultsWritten() const { return defaultsWritten_; }
    // The default record's bytes as stored (with the appended 1); false for another
    // record number.
    static bool DefaultRecord(int32_t record, unsigned char* out, uint32_t& length);
    // The game-server buffer calls; with wait, called again every 100 ms while they
    // answer 0, until the wait limit (then kFailed). The last answer.
    int32_t SetGameServerBufferWithRetry(const void* data, int32_t length, int32_t number,
                                         bool wait);
    int32_t GetGameServerBufferWithRetry(void* buffer, int32_t size, int32_t number, bool wait);

    uint32_t WaitLimitMs() const { return waitLimitMs_; }
    void SetWaitLimitMs(uint32_t ms) { waitLimitMs_ = ms; }

protected:
    // Loads the library, binds it, starts the member's session and registers the
    // notifications: 0 running, 1 failed (shown).
    virtual int32_t Open(Window* owner) = 0;
    // Closes the library's session and forgets its entry points.
    virtual void Shutdown() = 0;

private:
    std::atomic<bool> open_{false};
    std::atomic<bool> inSession_{false};
    bool defaultsWritten_ = false;
    uint32_t waitLimitMs_ = kDefaultWaitLimitMs;
};
