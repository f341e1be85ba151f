/*
 * Keeps track of the current on-line session and turns the library's answer-later calls into waits
 * with a limit. Start publishes the session and opens the library; Close withdraws it before
 * shutting the library down. The record and buffer wrappers make one call, then repeat it through
 * PollWait while the answer is still pending. Default records are built on the same save and load
 * wrappers.
 */
#include "engine/scene/onlinesession.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "host/clock.h"
#include "host/sync.h"

namespace {

std::atomic<OnlineSession*> g_current{nullptr};

constexpr const char* kWaitSetting = "ServiceWaitSeconds";
constexpr int kMinWaitSeconds = 1;
constexpr int kMaxWaitSeconds = 600;

// A bounded wait of the calling thread: the back end's clock decides (so the null back
// end's manual clock moves on with each sleep, and a test's waits take no real time).
class PollWait {
public:
    explicit PollWait(uint32_t limitMs) : start_(host::NowMs()), limit_(limitMs) {}
    // Sleeps one poll interval; false (without sleeping) once the limit has passed.
    bool Next() {
        // The time is checked before the sleep, so a limit of 0 allows no retry, and the last
        // sleep can end up to one interval past the limit.
        if (host::NowMs() - start_ >= limit_) return false;
        host::SleepMs(OnlineSession::kPollIntervalMs);
        return true;
    }

private:
    uint32_t start_;
    uint32_t limit_;
};

}  // namespace

OnlineSession::OnlineSession() {
    if (VApplication* app = VApplication::Instance()) {
        if (app->settingsFile) {
            const int seconds = app->settingsFile->GetInt(kWaitSetting, kDefaultWaitLimitMs / 1000);
            // A value outside the range leaves the default: 45 gives 45000 ms, while 0 or 601
            // keeps 30000.
            if (seconds >= kMinWaitSeconds && seconds <= kMaxWaitSeconds)
                waitLimitMs_ = static_cast<uint32_t>(seconds) * 1000;
        }
    }
}

// Clears the pointer only if it still names this session, so a later one stays current. Shutdown
// cannot be reached from here, as the derived part is already gone; Close has to run before
// deletion.
OnlineSession::~OnlineSession() {
    OnlineSession* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

OnlineSession* OnlineSession::Current() { return g_current.load(); }

int32_t OnlineSession::Start(Window* owner) {
    // Published before Open, so a notification arriving during the opening already finds the
    // session. After a failed Open it stays current until Close or the destructor.
    g_current.store(this);
    if (Open(owner) != 0) return 1;
    open_.store(true);
    return 0;
}

bool OnlineSession::Close() {
    {
        // A notification that already holds the game's lock finishes first; any later
        // one finds no current session.
        qorGame* game = qorGame::Instance();
        if (game) game->Lock().Enter();
        OnlineSession* self = this;
        g_current.compare_exchange_strong(self, nullptr);
        if (game) game->Lock().Leave();
    }
    inSession_.store(false);
    // The exchange lets Shutdown run once per successful Start, however often Close is called, and
    // it runs after the game's lock has been released.
    if (open_.exchange(false)) Shutdown();
    return true;
}

int32_t OnlineSession::LeaveGame() {
    const int32_t result = GameClose();
    // Cleared whatever GameClose answered, even a failure.
    inSession_.store(false);
    return result;
}

int32_t OnlineSession::SaveUserRecord(int32_t record, const void* data, uint32_t length,
                                      bool wait) {
    if (length > kMaxRecordLength) return session_result::kSaveTooLong;
    unsigned char stored[kMaxRecordLength + 2] = {};
    if (data && length) std::memcpy(stored, data, length);
    // The mark goes right after the data: 8 bytes of cash are sent as 9, and the longest record,
    // 254, as 255.
    stored[length] = 1;
    const int32_t storedLength = static_cast<int32_t>(length) + 1;
    int32_t result = SaveUserGameData(stored, storedLength, kRecordKey, record);
    if (!wait) return result;
    PollWait poll(waitLimitMs_);
    while (result == session_result::kSavePending) {
        if (!poll.Next()) return session_result::kFailed;
        // Later calls pass null data with the same length, key and record, so the bytes are handed
        // over only once.
        result = SaveUserGameData(nullptr, storedLength, kRecordKey, record);
    }
    return result;
}

int32_t OnlineSession::LoadUserRecord(int32_t record, void* buffer, uint32_t size, bool wait) {
    // Capped at 65535, which also keeps the signed size from turning negative.
    const int32_t bufferSize = static_cast<int32_t>(std::min<uint32_t>(size, 0xFFFF));
    int32_t result = GetUserGameData(buffer, bufferSize, kRecordKey, record);
    if (!wait) return result;
    PollWait poll(waitLimitMs_);
    while (result == session_result::kPending) {
        if (!poll.Next()) return session_result::kFailed;
        result = GetUserGameData(buffer, bufferSize, kRecordKey, record);
    }
    return result;
}

// The caller's out must have room for the mark too: 9 bytes for cash, 255 for possessions. Nothing
// here checks it.
bool OnlineSession::DefaultRecord(int32_t record, unsigned char* out, uint32_t& length) {
    if (record == kCashRecord) {
        const double cash = kDefaultCash;
        std::memcpy(out, &cash, sizeof cash);
        out[sizeof cash] = 1;
        length = sizeof cash + 1;
        return true;
    }
    if (record == kPossessionsRecord) {
        std::memset(out, 0, kPossessionsSize);
        out[0] = out[1] = out[2] = 1;  // the hotel room only
        out[kPossessionsSize] = 1;
        length = kPossessionsSize + 1;
        return true;
    }
    return false;
}

int32_t OnlineSession::CreateDefaultUserRecords() {
    if (defaultsWritten_) return 1;
    unsigned char cash[kMaxRecordLength + 1];
    unsigned char block[kMaxRecordLength + 1];
    uint32_t cashLength = 0;
    uint32_t blockLength = 0;
    DefaultRecord(kCashRecord, cash, cashLength);
    DefaultRecord(kPossessionsRecord, block, blockLength);
    // The records are saved without their appended byte: SaveUserRecord adds it.
    if (SaveUserRecord(kCashRecord, cash, cashLength - 1, true) != session_result::kSaved)
        return session_result::kFailed;
    if (SaveUserRecord(kPossessionsRecord, block, blockLength - 1, true) != session_result::kSaved)
        return session_result::kFailed;
    // Set only after both saves, so a failure of either makes the next call write both again.
    defaultsWritten_ = true;
    return 1;
}

int32_t OnlineSession::LoadUserRecordWithDefaults(int32_t record, void* buffer, uint32_t size,
                                                  bool wait) {
    const int32_t result = LoadUserRecord(record, buffer, size, wait);
    if (result != session_result::kNoSuchRecord) return result;
    unsigned char stored[kMaxRecordLength + 1];
    uint32_t length = 0;
    // Looked up before anything is saved, so a record number without a default writes nothing.
    if (!DefaultRecord(record, stored, length)) return session_result::kNoSuchRecord;
    if (CreateDefaultUserRecords() != 1) return session_result::kFailed;
    // An 8-byte cash buffer gets 8 of the 9 stored bytes and the answer 8, leaving the mark out.
    const uint32_t copied = std::min(size, length);
    if (buffer && copied) std::memcpy(buffer, stored, copied);
    return static_cast<int32_t>(copied);
}

int32_t OnlineSession::SetGameServerBufferWithRetry(const void* data, int32_t length,
                                                    int32_t number, bool wait) {
    int32_t result = SetGameServerBufferData(data, length, number);
    if (!wait) return result;
    PollWait poll(waitLimitMs_);
    // Only 0 is retried; -1 ends the wait at once. Each retry passes the data again, so it must
    // stay valid throughout.
    while (result == 0) {
        if (!poll.Next()) return session_result::kFailed;
        result = SetGameServerBufferData(data, length, number);
    }
    return result;
}

int32_t OnlineSession::GetGameServerBufferWithRetry(void* buffer, int32_t size, int32_t number,
                                                    bool wait) {
    int32_t result = GetGameServerBufferData(buffer, size, number);
    if (!wait) return result;
    PollWait poll(waitLimitMs_);
    while (result == 0) {
        if (!poll.Next()) return session_result::kFailed;
        result = GetGameServerBufferData(buffer, size, number);
    }
    return result;
}
