/*
 * Plays the on-line service in memory for the tests. Service calls first pass through Enter, which
 * logs the name and reports an injected failure, and then lock mutex_ again for the state they
 * read or change. Test-side setters fill that same state directly and leave no trace in the log.
 * Slow answers are modelled by counting polls, so time passes only as the game asks again.
 * Notices, deliveries and responders run with mutex_ released, because they lead back into the
 * game and possibly into this object.
 */
#include "tests/online_support/fakesession.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/game.h"
#include "online/sessionevents.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Cuts the text to kTextSize - 1 bytes and terminates it, so a buffer of kTextSize bytes is enough
// for any name or option.
void CopyText(char* out, const std::string& text) {
    const size_t n = std::min(text.size(), OnlineSession::kTextSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// Built byte by byte, so the result doesn't depend on the host's byte order: 59 1B 00 00 gives
// 0x1B59 = 7001. The casts to unsigned keep a high last byte from being shifted into the sign of
// an int.
int32_t FakeSession::Sent::Type() const {
    if (bytes.size() < 4) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (uint32_t{bytes[1]} << 8) |
                                (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24));
}

// Number 0 matches the initial me_, so a later SetMe removes this entry instead of leaving a
// second local player.
FakeSession::FakeSession() { players_[0] = Player{"Me", true}; }

FakeSession::~FakeSession() = default;

// The game's lock is queried before mutex_ is taken, and a failing call is still logged and
// counted. The mutex is free again on return, so the caller's own lock begins a separate step and
// another thread may change the state in between.
bool FakeSession::Enter(const char* name) {
    const bool underLock = qorGame::LockHeldByThisThread();
    Lock hold(mutex_);
    calls_.emplace_back(name);
    if (underLock) ++underLock_;
    return failing_.count(name) != 0;
}

// ---- players ---------------------------------------------------------------------------

void FakeSession::SetMe(int32_t number, const std::string& name) {
    Lock hold(mutex_);
    // Erasing comes before inserting, so calling this with the current number just renames the
    // local player.
    players_.erase(me_);
    me_ = number;
    players_[number] = Player{name, true};
}

void FakeSession::AddPlayer(int32_t number, const std::string& name) {
    Lock hold(mutex_);
    players_[number] = Player{name, true};
}

void FakeSession::Join(int32_t number, const std::string& name) {
    {
        Lock hold(mutex_);
        players_[number] = Player{name, false};
        // While a game runs, the status is 1 plus the newcomers announced: two joins take it from
        // 1 to 3, and two ActivateNewPlayerX calls bring it back to 1. At 0 or -1 no game is on
        // and it stays put.
        if (status_ >= 1) ++status_;
    }
    // Sent after the scope above has closed, so the roster already shows the newcomer and this
    // thread holds no lock of the fake during the notice.
    sessionevents::OnPlayerJoined();
}

// A number that isn't in the roster erases nothing, but the notice still goes out.
void FakeSession::Leave(int32_t number) {
    {
        Lock hold(mutex_);
        players_.erase(number);
    }
    sessionevents::OnPlayerLeft(number);
}

bool FakeSession::IsActivated(int32_t number) const {
    Lock hold(mutex_);
    auto it = players_.find(number);
    return it != players_.end() && it->second.activated;
}

void FakeSession::SetOption(const std::string& key, const std::string& value) {
    Lock hold(mutex_);
    options_[key] = value;
}

void FakeSession::StartGame(int32_t room, const std::string& gameType) {
    {
        Lock hold(mutex_);
        options_["roomnumber"] = std::to_string(room);
        options_["gametype"] = gameType;
        status_ = 1;
    }
    // Options and status are set before this notice, so a handler that asks for them at once sees
    // the new game.
    sessionevents::OnGameConnected(1);
}

void FakeSession::LoseLink() {
    SetStatus(-1);
    sessionevents::OnGameConnected(0);
}

void FakeSession::SetStatus(int32_t status) {
    Lock hold(mutex_);
    status_ = status;
}

void FakeSession::SetWasGameRunning(int32_t answer) {
    Lock hold(mutex_);
    wasRunning_ = answer;
}

// ---- messages --------------------------------------------------------------------------

void FakeSession::Deliver(int32_t sender, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy = bytes;  // the library's buffer, valid during the call
    // The copy dies when this call returns, so a receiver that wants the bytes later must copy
    // them. An empty message arrives as null with length 0. No member is touched, which lets
    // several threads deliver at once.
    sessionevents::OnGameMessage(copy.empty() ? nullptr : copy.data(), sender,
                                 static_cast<int>(copy.size()));
}

// Replaces any earlier responder of the player; an empty one silences him, since Hand skips it.
void FakeSession::SetResponder(int32_t player, Responder responder) {
    Lock hold(mutex_);
    responders_[player] = std::move(responder);
}

std::vector<FakeSession::Sent> FakeSession::SentMessages() const {
    Lock hold(mutex_);
    return sent_;
}

std::vector<FakeSession::Sent> FakeSession::SentOfType(int32_t type) const {
    Lock hold(mutex_);
    std::vector<Sent> found;
    for (const Sent& s : sent_)
        if (s.Type() == type) found.push_back(s);
    return found;
}

void FakeSession::ClearSent() {
    Lock hold(mutex_);
    sent_.clear();
}

// Runs on the sender's thread, before the send returns. The message is logged first, so a
// responder finds it in SentMessages. With responders for 5 and 7, a message to -1 reaches both in
// number order and one to 5 reaches only 5; the roster isn't consulted.
void FakeSession::Hand(const Sent& sent) {
    // Copies of the responders, so one of them may call SetResponder without upsetting the loop
    // that runs them.
    std::vector<std::pair<int32_t, Responder>> targets;
    {
        Lock hold(mutex_);
        sent_.push_back(sent);
        for (const auto& [player, responder] : responders_) {
            if (player == me_ || !responder) continue;
            if (sent.to == -1 || sent.to == player) targets.emplace_back(player, responder);
        }
    }
    // Responders run without the fake's lock: they deliver, which reaches the game.
    for (auto& target : targets) target.second(*this, sent);
}

// ---- records and the buffer ------------------------------------------------------------

void FakeSession::StoreRecord(int32_t record, const std::vector<uint8_t>& stored) {
    Lock hold(mutex_);
    records_[record].stored = true;
    records_[record].bytes = stored;
}

bool FakeSession::HasRecord(int32_t record) const {
    Lock hold(mutex_);
    auto it = records_.find(record);
    // The flag is needed because setting a delay or a fault, or a mere load, also creates an
    // entry.
    return it != records_.end() && it->second.stored;
}

std::vector<uint8_t> FakeSession::Record(int32_t record) const {
    Lock hold(mutex_);
    auto it = records_.find(record);
    return it != records_.end() ? it->second.bytes : std::vector<uint8_t>();
}

void FakeSession::SetLoadDelay(int32_t record, int32_t polls) {
    Lock hold(mutex_);
    records_[record].loadDelay = polls;
}

void FakeSession::SetLoadFault(int32_t record, LoadFault fault, uint32_t shortLength) {
    Lock hold(mutex_);
    records_[record].loadFault = fault;
    records_[record].shortLength = shortLength;
}

void FakeSession::SetSaveDelay(int32_t record, int32_t polls) {
    Lock hold(mutex_);
    records_[record].saveDelay = polls;
}

void FakeSession::SetSaveFault(int32_t record, SaveFault fault) {
    Lock hold(mutex_);
    records_[record].saveFault = fault;
}

int32_t FakeSession::SaveCount(int32_t record) const {
    Lock hold(mutex_);
    auto it = records_.find(record);
    return it != records_.end() ? it->second.saves : 0;
}

void FakeSession::SetBuffer(const std::vector<uint8_t>& bytes) {
    Lock hold(mutex_);
    buffer_ = bytes;
}

std::vector<uint8_t> FakeSession::Buffer() const {
    Lock hold(mutex_);
    return buffer_;
}

void FakeSession::SetBufferDelay(int32_t polls) {
    Lock hold(mutex_);
    bufferDelay_ = polls;
}

int32_t FakeSession::BufferRequests() const {
    Lock hold(mutex_);
    return bufferRequests_;
}

// ---- calls -----------------------------------------------------------------------------

void FakeSession::FailCall(const std::string& name) {
    // The name must be the string given to Enter, which can differ from the method: HasLobbyWindow
    // fails under "GetGatheringPlaceHwnd", Shutdown logs "CloseDLL". A name once added stays
    // failing for the life of the object.
    Lock hold(mutex_);
    failing_.insert(name);
}

void FakeSession::HaveLobbyWindow(bool exists) {
    Lock hold(mutex_);
    lobbyWindow_ = exists;
}

std::vector<int32_t> FakeSession::LobbyCommands() const {
    Lock hold(mutex_);
    return lobbyCommands_;
}

std::vector<std::string> FakeSession::Calls() const {
    Lock hold(mutex_);
    return calls_;
}

int32_t FakeSession::CallCount(const std::string& name) const {
    Lock hold(mutex_);
    return static_cast<int32_t>(std::count(calls_.begin(), calls_.end(), name));
}

int32_t FakeSession::CallsUnderLock() const {
    Lock hold(mutex_);
    return underLock_;
}

bool FakeSession::ShutDown() const {
    Lock hold(mutex_);
    return shutDown_;
}

// ---- OnlineSession ---------------------------------------------------------------------

int32_t FakeSession::Open(Window*) {
    // Here 0 means success and 1 failure, unlike the calls that fail with -1.
    if (Enter("InitializeZOLK")) return 1;
    return 0;
}

void FakeSession::Shutdown() {
    // The result is ignored: an injected failure is logged but doesn't stop the shutdown.
    Enter("CloseDLL");
    Lock hold(mutex_);
    shutDown_ = true;
}

int32_t FakeSession::CheckGameConnectStatus() {
    if (Enter("CheckGameConnectStatus")) return -1;
    Lock hold(mutex_);
    return status_;
}

int32_t FakeSession::GameClose() {
    if (Enter("GameClose")) return -1;
    Lock hold(mutex_);
    status_ = 0;
    return 1;
}

int32_t FakeSession::WasGameRunning() {
    if (Enter("WasGameRunning")) return -1;
    Lock hold(mutex_);
    // The prepared answer shows only while a game is on; otherwise the answer is 0.
    return status_ > 0 ? wasRunning_ : 0;
}

int32_t FakeSession::GetMyPlayerNumber() {
    if (Enter("GetMyPlayerNumber")) return -1;
    Lock hold(mutex_);
    return me_;
}

int32_t FakeSession::GetNumberOfPlayers() {
    if (Enter("GetNumberOfPlayers")) return -1;
    Lock hold(mutex_);
    int32_t count = 0;
    for (const auto& entry : players_)
        if (status_ <= 0 || entry.second.activated) ++count;
    return count;
}

int32_t FakeSession::GetPlayerXName(char* name, int32_t player) {
    if (Enter("GetPlayerXName")) return -1;
    Lock hold(mutex_);
    auto it = players_.find(player);
    if (it == players_.end()) return 0;
    // A null name just asks whether the player exists. Players not yet activated are answered for
    // too.
    if (name) CopyText(name, it->second.name);
    return 1;
}

int32_t FakeSession::GetNewPlayersIndex() {
    if (Enter("GetNewPlayersIndex")) return -1;
    Lock hold(mutex_);
    // The map is ordered, so the lowest waiting number comes first and is repeated until that
    // player is activated.
    for (const auto& entry : players_)
        if (!entry.second.activated) return entry.first;
    return -1;
}

int32_t FakeSession::ActivateNewPlayerX(int32_t player) {
    if (Enter("ActivateNewPlayerX")) return -1;
    Lock hold(mutex_);
    auto it = players_.find(player);
    if (it != players_.end()) it->second.activated = true;
    if (status_ > 1) --status_;
    return status_;
}

int32_t FakeSession::GetGameOption(const char* key, char* value) {
    if (Enter("GetGameOption")) return -1;
    Lock hold(mutex_);
    // A null key is looked up as empty text, because a std::string can't be built from null.
    auto it = options_.find(key ? key : "");
    if (it == options_.end()) return 0;
    if (value) CopyText(value, it->second);
    return 1;
}

int32_t FakeSession::SendTCPMessage(const void* data, int32_t length) {
    if (Enter("SendTCPMessage")) return -1;
    Sent sent;
    sent.to = -1;
    if (data && length > 0)
        sent.bytes.assign(static_cast<const uint8_t*>(data),
                          static_cast<const uint8_t*>(data) + length);
    // No lock is held here: mutex_ is recursive, so an outer hold would survive Hand's inner scope
    // and cover the responders.
    Hand(sent);
    return 1;
}

int32_t FakeSession::SendTCPPointMessage(int32_t player, const void* data, int32_t length) {
    if (Enter("SendTCPPointMessage")) return -1;
    Sent sent;
    sent.to = player;
    if (data && length > 0)
        sent.bytes.assign(static_cast<const uint8_t*>(data),
                          static_cast<const uint8_t*>(data) + length);
    Hand(sent);
    return 1;
}

int32_t FakeSession::SetGameServerBufferData(const void* data, int32_t length, int32_t) {
    if (Enter("SetGameServerBufferData")) return -1;
    Lock hold(mutex_);
    buffer_.assign(static_cast<const uint8_t*>(data),
                   static_cast<const uint8_t*>(data) + std::max(length, 0));
    return 1;
}

int32_t FakeSession::GetGameServerBufferData(void* buffer, int32_t size, int32_t) {
    if (Enter("GetGameServerBufferData")) return -1;
    Lock hold(mutex_);
    // The first call only asks and zeroes the caller's buffer. With a delay of 2 the answers run 0
    // (asked), 0, 0, 1; the next call then asks anew.
    if (!bufferAsked_) {
        bufferAsked_ = true;
        bufferPolls_ = 0;
        ++bufferRequests_;
        if (buffer && size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
        return 0;
    }
    if (bufferPolls_++ < bufferDelay_) return 0;
    bufferAsked_ = false;
    // The data is what the buffer holds at answer time. Its length isn't reported, so a caller
    // passing the same memory throughout finds zeros after the end.
    const size_t n = std::min(buffer_.size(), static_cast<size_t>(std::max(size, 0)));
    if (buffer && n) std::memcpy(buffer, buffer_.data(), n);
    return 1;
}

int32_t FakeSession::SaveUserGameData(const void* data, int32_t length, const char* key,
                                      int32_t record) {
    if (Enter("SaveUserGameData")) return -1;
    Lock hold(mutex_);
    RecordState& r = records_[record];
    // With data the call starts a save; with null it polls the last one. A new save replaces one
    // still pending and restarts its polls.
    if (data) {
        if (!key || std::strcmp(key, kRecordKey) != 0) return -1;
        if (r.saveFault == SaveFault::kRefused) return -1;
        ++r.saves;
        r.pendingSave.assign(static_cast<const uint8_t*>(data),
                             static_cast<const uint8_t*>(data) + std::max(length, 0));
        r.savePolls = 0;
        r.saveStatus = -2;
        return -2;
    }
    // A settled result is repeated on later polls; 0 means no save was ever started for the
    // record.
    if (r.saveStatus != -2) return r.saveStatus;
    // With a delay of 2 the polls answer -2, -2, then the outcome.
    if (r.saveFault == SaveFault::kNeverAnswered || r.savePolls++ < r.saveDelay) return -2;
    if (r.saveFault == SaveFault::kFailedAnswer) {
        r.saveStatus = -1;
        return -1;
    }
    // The record changes only now, so loads during a pending save, or after a failed one, still
    // get the old bytes.
    r.stored = true;
    r.bytes = r.pendingSave;
    r.saveStatus = 1;
    return 1;
}

int32_t FakeSession::GetUserGameData(void* buffer, int32_t size, const char* key, int32_t record) {
    if (Enter("GetUserGameData")) return -1;
    Lock hold(mutex_);
    if (!key || std::strcmp(key, kRecordKey) != 0) return -1;
    RecordState& r = records_[record];
    if (r.loadFault == LoadFault::kRefused) return -1;
    if (r.loadFault == LoadFault::kNeverAnswered) return 0;
    if (r.loadPolls++ < r.loadDelay) return 0;
    // Reset so that the next load waits the full delay again; a missing record also answers only
    // after its delay.
    r.loadPolls = 0;
    if (!r.stored) return session_result::kNoSuchRecord;
    size_t n = std::min(r.bytes.size(), static_cast<size_t>(std::max(size, 0)));
    // For 100 stored bytes, a size of 64 and a short length of 10, the caller gets 10.
    if (r.loadFault == LoadFault::kShort) n = std::min<size_t>(n, r.shortLength);
    // No bytes to give reads the same as a pending load.
    if (n == 0) return 0;
    if (buffer) std::memcpy(buffer, r.bytes.data(), n);
    return static_cast<int32_t>(n);
}

int32_t FakeSession::FreeGameMessageBuffer() {
    if (Enter("FreeGameMessageBuffer")) return -1;
    return 0;
}

bool FakeSession::HasLobbyWindow() {
    if (Enter("GetGatheringPlaceHwnd")) return false;
    Lock hold(mutex_);
    return lobbyWindow_;
}

int32_t FakeSession::LobbyWindowCommand(int32_t command) {
    if (Enter("MoxLobbyWindowCommand")) return -1;
    Lock hold(mutex_);
    // A command without a window answers 0 and isn't recorded.
    if (!lobbyWindow_) return 0;
    lobbyCommands_.push_back(command);
    return 1;
}
