/*
 * Turns calls from the client into text events and answers them with values a test has set, so a
 * test can check what the client did, and in what order. An override builds one line, its fields
 * joined by "|", and hands it to Record, which appends it to the shared list and wakes waiting
 * tests. Tests read the list from their own thread through Events, Matching, Has and WaitFor. One
 * non-recursive mutex guards the list and the game chat flag, so code holding it must not call
 * Record or another method that locks. Hooks run with the mutex released.
 */
#include "RecordingHost.h"

#include <cstdio>

namespace {

// The words become the last field of box events, so tests compare against them literally. The
// switch has no default label, which lets compilers that check enum switches warn about an
// unhandled icon; a value outside the listed ones gives "?".
const char* IconName(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::None: return "none";
    case BoxIcon::Exclamation: return "exclamation";
    case BoxIcon::Information: return "information";
    case BoxIcon::Question: return "question";
    case BoxIcon::Stop: return "stop";
    }
    return "?";
}

// The names are short because a chat event carries two of them, one for the sender and one for the
// text. An unlisted value gives "?" instead of failing.
const char* ColourName(ChatColour c) {
    switch (c) {
    case ChatColour::SenderA: return "A";
    case ChatColour::SenderB: return "B";
    case ChatColour::Text: return "text";
    case ChatColour::PrivateSender: return "psender";
    case ChatColour::PrivateText: return "ptext";
    case ChatColour::Notice: return "notice";
    case ChatColour::Moderator: return "moderator";
    }
    return "?";
}

const char* OpName(TreeChange::Op op) {
    switch (op) {
    case TreeChange::Inserted: return "Inserted";
    case TreeChange::Removed: return "Removed";
    case TreeChange::ChildrenRemoved: return "ChildrenRemoved";
    case TreeChange::Changed: return "Changed";
    case TreeChange::Expanded: return "Expanded";
    case TreeChange::Selected: return "Selected";
    case TreeChange::ScrolledToTop: return "ScrolledToTop";
    case TreeChange::Sorted: return "Sorted";
    }
    return "?";
}

// Gives the tail shared by "chat|" and "game-chat|" events. Sender "bob" in SenderA with text "hi"
// in Text becomes "bob|hi|A|text". Nothing is escaped, so a "|" inside the text looks like a field
// separator.
std::string Line(const ChatLine& l) {
    return l.sender + "|" + l.text + "|" + ColourName(l.senderColour) + "|" +
           ColourName(l.textColour);
}

// Two lower-case digits per byte, with a leading zero kept: the bytes 0x0A 0xFF give "0aff". With
// n at 0 the loop never reads d and the result is empty.
std::string Hex(const uint8_t* d, size_t n) {
    std::string out;
    // Room for two digits and the terminating zero that snprintf writes.
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", d[i]);
        out += b;
    }
    return out;
}

}  // namespace

// Takes lock_ itself, so a caller must not already hold it. The event is stored before the
// notification, so a woken waiter finds it in the list.
void RecordingHost::Record(std::string event) {
    {
        std::lock_guard<std::mutex> g(lock_);
        events_.push_back(std::move(event));
    }
    // All waiters are woken because threads may be waiting for different prefixes; waking just one
    // could pick a thread this event does not concern.
    changed_.notify_all();
}

// Returns a copy made under the lock, so a test can walk it while other threads go on recording.
std::vector<std::string> RecordingHost::Events() const {
    std::lock_guard<std::mutex> g(lock_);
    return events_;
}

// An event shorter than the prefix does not match, and an empty prefix matches every event. The
// end of the prefix matters: "game-chat|" finds chat lines only, while "game-chat" also finds
// "game-chat-add|carl".
std::vector<std::string> RecordingHost::Matching(const std::string& prefix) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
}

// Compares the whole line: "udp-test" is not found when just "udp-test-stopped" was recorded. It
// looks once and does not wait.
bool RecordingHost::Has(const std::string& event) const {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& e : events_)
        if (e == event) return true;
    return false;
}

bool RecordingHost::WaitFor(const std::string& prefix, size_t n,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(lock_);
    // The condition is tested before the first sleep, so events recorded earlier count and n at 0
    // returns true at once. It runs with lock_ held, which is why it counts here instead of
    // calling Count, whose own locking would block on the same mutex.
    return changed_.wait_for(g, timeout, [&] {
        size_t k = 0;
        for (const auto& e : events_)
            if (e.compare(0, prefix.size(), prefix) == 0) ++k;
        return k >= n;
    });
}

void RecordingHost::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    events_.clear();
}

bool RecordingHost::GameChatOpen() const {
    std::lock_guard<std::mutex> g(lock_);
    return gameChatOpen_;
}

// The event is recorded before the answer is returned, so the box appears in the list ahead of
// whatever the caller does with that answer.
int32_t RecordingHost::ShowMessageBox(const std::string& text, const std::string& caption,
                                      BoxStyle style) {
    Record("box|" + text + "|" + caption + "|" + IconName(style.icon));
    return boxAnswer;
}

// Has its own first field, so the prefix "box|" does not pick up these events. There is no caption
// field.
int32_t RecordingHost::ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) {
    Record("activebox|" + text + "|" + IconName(style.icon));
    return boxAnswer;
}

void RecordingHost::ShowConnectionError(const std::string& caption, int32_t code) {
    Record("connerror|" + caption + "|" + std::to_string(code));
}

// The contrast field is present only when set: "status|Hi" or "status|Hi|contrast". Restoring the
// bar is a separate event that "status|" does not match.
void RecordingHost::SetStatusMessage(const std::string& text, bool contrast) {
    Record("status|" + text + (contrast ? "|contrast" : ""));
}

void RecordingHost::RestoreStatusBar() { Record("status-restored"); }
void RecordingHost::BeginWaitCursor() { Record("wait-begin"); }
void RecordingHost::EndWaitCursor() { Record("wait-end"); }
void RecordingHost::Beep() { Record("beep"); }
void RecordingHost::Log(const std::string& line) { Record("log|" + line); }
void RecordingHost::AddChatLine(const ChatLine& line) { Record("chat|" + Line(line)); }
void RecordingHost::SetChatCaption(const std::string& caption) {
    Record("chat-caption|" + caption);
}
void RecordingHost::ClearChat() { Record("chat-cleared"); }

void RecordingHost::ShowModeratorPage(const std::string& sender, const std::string& room,
                                      const std::string& text) {
    Record("moderator-page|" + sender + "|" + room + "|" + text);
}

void RecordingHost::UpdateCommandButtons() { Record("buttons"); }

// Records nothing, so these lookups do not appear between the events a test compares.
bool RecordingHost::IsMuted(const std::string& member) {
    std::lock_guard<std::mutex> g(lock_);
    return muted.count(member) != 0;
}

bool RecordingHost::IsPreferred(const std::string& member) {
    std::lock_guard<std::mutex> g(lock_);
    return preferred.count(member) != 0;
}

void RecordingHost::AddToPrivateList(const std::string& member, int32_t picture) {
    Record("private-add|" + member + "|" + std::to_string(picture));
}

void RecordingHost::SetPrivateListPicture(const std::string& member, int32_t picture) {
    Record("private-picture|" + member + "|" + std::to_string(picture));
}

void RecordingHost::RemoveFromPrivateList(const std::string& member) {
    Record("private-remove|" + member);
}

void RecordingHost::ClearPrivateList() { Record("private-cleared"); }
void RecordingHost::AddGameType(const std::string& type) { Record("game-type|" + type); }
void RecordingHost::AddModeratorMenu() { Record("moderator-menu"); }
void RecordingHost::BringLobbyToFront() { Record("lobby-front"); }

// Item comes before parent: inserting item 7 under 1 gives "tree|Inserted|7|1". The explicit
// std::string is needed because two C strings cannot be joined with +.
void RecordingHost::TreeChanged(const TreeChange& c) {
    Record(std::string("tree|") + OpName(c.op) + "|" + std::to_string(c.item) + "|" +
           std::to_string(c.parent));
}

void RecordingHost::JoinRoomRequest(int32_t roomId) {
    Record("join-room|" + std::to_string(roomId));
    // Runs after Record has released the lock, so the hook can call back into this host, for
    // instance by joining the room. An empty std::function would throw when called, hence the
    // test.
    if (onJoinRoomRequest) onJoinRoomRequest(roomId);
}

void RecordingHost::OnRoomJoinFailed(int32_t r) { Record("room-join-failed|" + std::to_string(r)); }
void RecordingHost::OnRoomCreateFailed(int32_t r) {
    Record("room-create-failed|" + std::to_string(r));
}
void RecordingHost::OnGameCreateFailed(int32_t r) {
    Record("game-create-failed|" + std::to_string(r));
}
void RecordingHost::OnGameJoinFailed(int32_t r) { Record("game-join-failed|" + std::to_string(r)); }
void RecordingHost::OnFindMemberReply(int32_t id) { Record("find-reply|" + std::to_string(id)); }
void RecordingHost::CancelViewRequest(int32_t f) { Record("view-cancelled|" + std::to_string(f)); }

// Each line becomes a field: "a" and "b" give "view-list|a|b", and an empty list gives plain
// "view-list".
void RecordingHost::ShowViewListDialog(const std::vector<std::string>& lines) {
    std::string e = "view-list";
    for (const auto& l : lines) e += "|" + l;
    Record(e);
}

void RecordingHost::ClearInvitation() { Record("invitation-cleared"); }

bool RecordingHost::IsGameTypeSupported(const std::string& gameType) {
    Record("game-type-asked|" + gameType);
    return gameTypeSupported;
}

void RecordingHost::ChangeGamingProfile(int32_t skill, const std::string& location,
                                        const std::string& information) {
    Record("gaming-profile|" + std::to_string(skill) + "|" + location + "|" + information);
}

// The event goes in before the hook runs, so a test can wait for "game-request|" while the hook
// still holds the calling thread. The answer is read after the hook returns, so the hook may also
// choose it.
int32_t RecordingHost::RunGameRequest(const std::string& text, bool ownerTop) {
    Record("game-request|" + text + (ownerTop ? "|top" : "|lobby"));
    if (onGameRequest) onGameRequest();
    return gameRequestAnswer;
}

bool RecordingHost::GameChatExists() {
    std::lock_guard<std::mutex> g(lock_);
    return gameChatOpen_;
}

bool RecordingHost::StartGameChat() {
    Record(gameChatStarts ? "game-chat-started" : "game-chat-not-started");
    // Taken only after Record has returned, since Record locks the same mutex and would otherwise
    // deadlock. A refused start leaves the flag as it was.
    std::lock_guard<std::mutex> g(lock_);
    if (gameChatStarts) gameChatOpen_ = true;
    return gameChatStarts;
}

// Records the event even when no game chat is open; the flag is then simply false again.
void RecordingHost::CloseGameChat() {
    Record("game-chat-closed");
    std::lock_guard<std::mutex> g(lock_);
    gameChatOpen_ = false;
}

void RecordingHost::AddGameChatLine(const ChatLine& line) { Record("game-chat|" + Line(line)); }
void RecordingHost::AddGameChatPlayer(const std::string& m) { Record("game-chat-add|" + m); }
void RecordingHost::RemoveGameChatPlayer(const std::string& m) { Record("game-chat-remove|" + m); }
void RecordingHost::ShowGameChatInFront() { Record("game-chat-front"); }

bool RecordingHost::StartNewsWindow(const std::string& text, int32_t justNewMessages) {
    Record("news|" + text + "|" + std::to_string(justNewMessages));
    return newsStarts;
}

void RecordingHost::Connected(int32_t connected) {
    Record("connected|" + std::to_string(connected));
}
void RecordingHost::PlayerLeft(int32_t n) { Record("player-left|" + std::to_string(n)); }
void RecordingHost::PlayerJoined() { Record("player-joined"); }

bool RecordingHost::UserDisconnected(int32_t n) {
    Record("user-disconnected|" + std::to_string(n));
    return userDisconnectedRegistered;
}

bool RecordingHost::SpecialChat(const std::string& text, const std::string& sender, int32_t kind) {
    Record("special-chat|" + text + "|" + sender + "|" + std::to_string(kind));
    return specialChatRegistered;
}

// Answers without recording, like the mute and preference lookups.
bool RecordingHost::HandlesOwnChat() { return handlesOwnChat; }

void RecordingHost::PublicInfo(const uint8_t* record, size_t size) {
    Record("public-info|" + Hex(record, size));
}

// The reply is recorded in hex whether or not a registration is being simulated; the flag affects
// only the returned value.
bool RecordingHost::CustomServerReply(const uint8_t* data, size_t size) {
    Record("custom-reply|" + Hex(data, size));
    return customServerRegistered;
}

// No socket is opened here: the host and port are recorded and the preset result is returned, so a
// test can simulate a failed link.
GameLinks::Result RecordingHost::OpenGameMessageLink(const std::string& host, int32_t port) {
    Record("game-link|" + host + "|" + std::to_string(port));
    return gameMessageLink;
}

void RecordingHost::CloseGameMessageLink() { Record("game-link-closed"); }

GameLinks::Result RecordingHost::OpenUdpGameLink(const std::string& host, int32_t port) {
    Record("udp-link|" + host + "|" + std::to_string(port));
    return udpGameLink;
}

void RecordingHost::CloseUdpGameLink() { Record("udp-link-closed"); }

bool RecordingHost::CreateUdpTest() {
    Record("udp-test-made");
    return udpTestCreated;
}

// Records the target even when the preset answer is false, so a refused start still leaves its
// event.
bool RecordingHost::StartUdpTest(const std::string& host, int32_t port) {
    Record("udp-test|" + host + "|" + std::to_string(port));
    return udpTestStarts;
}

void RecordingHost::StopUdpTest() { Record("udp-test-stopped"); }
