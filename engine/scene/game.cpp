/*
 * Drives the game in passes: each one hands out queued net messages, changes to the pending room,
 * then steps the script, the room and the application, and last deletes what was disposed of
 * meanwhile. Rooms, messages and dialogs ask for a room change by writing pendingRoom, and the
 * next pass carries it out. The session services read link_ once, call the session without the
 * lock, and turn a -1 into a queued notice. A later dispatch turns that notice into a room change
 * and closes the session, so no service deletes the session it is still using.
 */
#include "engine/scene/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/application.h"
#include "engine/platform/cursors.h"
#include "engine/platform/event.h"
#include "engine/platform/timer.h"
#include "engine/platform/window.h"
#include "engine/platform/winmain.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/feature.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/onlinesession.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/signals.h"
#include "host/window.h"

namespace {

qorGame* g_game = nullptr;
// Outlives any game object, which is why the constructor sets it anew.
uint32_t g_lastPassTick = 0;
qorGame::QuitDialogMaker g_quitDialogMaker = nullptr;

qorGame::SessionMaker g_sessionMaker = nullptr;
// One count per thread: a nonzero value says that this thread, not just some thread, is inside a
// GameLock.
thread_local int t_gameLockDepth = 0;

// The game object's lock, counted so that a session can tell it is held (the session
// must not be called while it is).
class GameLock {
public:
    explicit GameLock(host::CriticalSection& lock) : lock_(lock) {
        // The count goes up after entering and down before leaving, so it is nonzero only while
        // the lock is really held.
        lock_.Enter();
        ++t_gameLockDepth;
    }
    ~GameLock() {
        --t_gameLockDepth;
        lock_.Leave();
    }
    // A copy would leave the lock a second time when destroyed.
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;

private:
    host::CriticalSection& lock_;
};

// Numbers 0 to 101 are asked for names when the list is rebuilt.
constexpr int32_t kHighestPlayerAsked = 101;
// The persona nouns of the name messages (0, noun, 2, 1, 1), personas 0 to 9.
constexpr uint16_t kPersonaNameNouns[10] = {5, 6, 7, 11, 13, 16, 18, 19, 20, 21};

// The system's debug output: standard error, while TROMBLE_DEBUG is set.
void DebugLine(const char* format, int value) {
    // The environment is read once, at the first call; changing the variable later has no effect.
    static const bool enabled = std::getenv("TROMBLE_DEBUG") != nullptr;
    if (enabled) std::fprintf(stderr, format, value);
}

}  // namespace

qorGame* qorGame::Instance() { return g_game; }
uint32_t GameTime() { return g_game ? g_game->gameTime : 0; }
uint32_t qorGame::LastPassTick() { return g_lastPassTick; }

qorGame::qorGame() {
    // The right-click handler is made here once the casino's menus exist.
    // The sound side's idle step and tear-down are the application's from now on.
    qorSound::ServeApplication();
    musicSound = new qorSound;
    effectSound = new qorSound;
    cash = new double(0.0);
    // From here Instance() gives this object, although a derived class's constructor has not run
    // yet.
    g_game = this;
    // With the clock at 500 the last pass becomes 499, so a Doit still at tick 500 may run. At
    // tick 0 the subtraction wraps to the largest value, which differs from 0 just as well.
    gameTime = GetClockTicks();
    // A new game object has had no pass yet: its first pass runs on the clock's current
    // tick (a tick left by an earlier game object would hold it back).
    g_lastPassTick = gameTime - 1;
}

// NewRoom comes first because it stops the effect sound, which is deleted further down. Virtual
// calls made from here reach this class's versions: EndOnline's LoadLocalState does nothing at
// this point, so a derived game object has to finish its own state in its own destructor.
qorGame::~qorGame() {
    // The current room and the unplaced features go, and the cache is trimmed.
    qorGame::NewRoom(-1);
    DisposeOwned(script_);
    // No further pass will come to delete what was just disposed of, so it is done here.
    DeleteDisposedObjects();
    EndOnline();
    delete musicSound;
    musicSound = nullptr;
    delete effectSound;
    effectSound = nullptr;
    delete cash;
    cash = nullptr;
    delete possessions;
    possessions = nullptr;
    // If another game object has registered itself since, it stays registered.
    if (g_game == this) g_game = nullptr;
    LeaveCurrent();
    // The receiver list (receivers are not deleted) and the net message queue
    // (queued messages are) and the voice sound go with the members.
}

// The room's own answer is ignored and the claimed flag decides, so an event claimed earlier gives
// true even with no room.
bool qorGame::HandleEvent(qorEvent& event) {
    if (room_) room_->HandleEvent(event);
    return event.IsClaimed();
}

void qorGame::NewRoom(int32_t) {
    if (room_) {
        qorRoom* old = room_;
        // Cleared before the deletion, so code run by the room's destructor finds no current room
        // instead of one half destroyed.
        room_ = nullptr;
        delete old;
    }
    // Runs after the room's deletion, so features still unplaced when its destructor is done go
    // too.
    DeleteUnplacedFeatures();
    StopEffectSound();
    if (VApplication* app = VApplication::Instance()) app->PurgeResources(0);
}

void qorGame::Init() {
    // The cash is loaded from the settings and the possessions object is made and
    // loaded here once the player's cash and possessions exist.
}

void qorGame::Play() {
    Init();
    while (!quitFlag) {
        // A quit signal from the host skips the quit dialog and ends the loop without another
        // pass; the session is still closed below.
        if (host::TakeQuitSignal()) {
            Quit(true);
            break;
        }
        Doit();
    }
    // Leaving the game needs the session, which EndOnline deletes, so this order matters.
    CloseGameSession();
    EndOnline();
}

void qorGame::Doit() {
    VApplication* app = VApplication::Instance();
    const uint32_t tick = GetClockTicks();
    const uint32_t now = Timer::NowMs();
    // Without an application there is no pace and the tick alone decides.
    if (tick == g_lastPassTick || (app && !app->PaceOver(now))) {
        // Nothing happens until the clock advances and the last pass's pace is over:
        // wait for the later of the two, or for a message, whichever comes first (a
        // message does not start a pass either; it only ends the wait early).
        uint32_t due = tick == g_lastPassTick ? Timer::MsOfTick(tick + 1) : now;
        // If the next tick starts at 1000 ms and the pace ends at 1020, due becomes 1020; if the
        // pace ended at 990, due stays 1000. When the tick has already advanced, due is now, the
        // pace is what holds the pass back, and its end is used.
        if (app && !app->PaceOver(due)) due = app->PaceEndMs();
        host::WaitForMessage(due);
        return;
    }
    // Recorded before any work, so a Doit called from inside this pass on the same tick waits
    // instead of starting a second pass.
    g_lastPassTick = tick;
    const uint32_t passStartMs = now;
    gameTime = tick;

    RaiseWindowIfAsked();
    // Done before the room change, so a message that names a room takes effect in this very pass
    // and the old room is not stepped again.
    DispatchNetMessages();
    if (pendingRoom != -1) GoToRoom(pendingRoom);
    // Script and room are read after the room change, so a new room gets its first step in the
    // same pass.
    if (script_) script_->Doit();
    if (room_) room_->Doit();
    if (app) app->Doit();
    RefreshCursor();
    DeleteDisposedObjects();
    if (app) app->PaceFrame(passStartMs);
}

// Going from 150 to 200 leaves previousRoom 150 and currentRoomNumber 200, both set before the
// room factory runs so that a new room can read them. The busy state outlasts this call, until
// EndBusy.
void qorGame::GoToRoom(int32_t roomNumber) {
    BeginBusy();
    previousRoom = currentRoomNumber;
    currentRoomNumber = roomNumber;
    // Cleared before NewRoom: a room that asks for another one while it is being made keeps its
    // request for the next pass.
    pendingRoom = -1;
    NewRoom(roomNumber);
}

void qorGame::SetScript(qorScript* script) { ReplaceOwned(script_, script, this); }

void qorGame::Quit(bool forced) {
    if (quitFlag || forced || currentRoomNumber == kRoomIntro) {
        quitFlag = 1;
        return;
    }
    // The question is already open, so a repeated request does nothing. This method never resets
    // the field; it must be null again before a later request can open a new dialog.
    if (quitDialog) return;
    quitDialog = CreateQuitDialog();
    // With no dialog to ask in, the player's request stands.
    if (!quitDialog) quitFlag = 1;
}

QuitDialog* qorGame::CreateQuitDialog() {
    return g_quitDialogMaker ? g_quitDialogMaker() : nullptr;
}

void qorGame::SetQuitDialogMaker(QuitDialogMaker maker) { g_quitDialogMaker = maker; }

bool qorGame::OfferToRightClickHandler(qorEvent& event) {
    return rightClickHandler && rightClickHandler->HandleEvent(event);
}

void qorGame::BeginBusy() {
    // Set before the refresh, so the cursor set already finds the game busy.
    busy = true;
    RefreshCursor();
}

void qorGame::EndBusy() {
    busy = false;
    RefreshCursor();
}

// The title is kept in windowTitle_ even while there is no main window to show it.
void qorGame::SetWindowTitle(const char* text) {
    if (!text) {
        windowTitle_ = kProductTitle;
    } else {
        windowTitle_ = std::string(kProductTitle) + " - " + text;
    }
    if (Window* window = Window::Main()) window->SetTitle(windowTitle_);
}

uint32_t qorGame::GetClockTicks() const {
    if (VApplication* app = VApplication::Instance()) return app->GetClockTicks();
    return Timer::Ticks();
}

void qorGame::QueueNetMsg(NetMsg* message) {
    // A null must not get into the queue: DispatchNetMessages stops at a null head without
    // removing it, and everything behind it would stay stuck.
    if (!message) return;
    GameLock hold(lock_);
    netQueue_.Add(message);
}

int32_t qorGame::QueuedNetMsgCount() {
    GameLock hold(lock_);
    return netQueue_.Count();
}

// Builds the eight bytes that HandleQueuedMessage reads back: the type at offset 0, the flag at
// offset 4. The origin must be Local, since this type is dropped when it comes from the network.
// The notice is queued instead of acted on because OnConnectionState deletes the session, which
// the caller may still be inside, possibly on another thread.
void qorGame::PostConnectionState(bool failed) {
    unsigned char data[8];
    PutInt32(data, kNetMsgConnectionState);
    PutInt32(data + 4, failed ? 1 : 0);
    QueueNetMsg(new NetMsg(0, data, sizeof data, NetOrigin::Local));
}

void qorGame::QueueLocalCopy(const void* data, uint32_t length) {
    // The player number is asked before QueueNetMsg takes the lock, as the session must not be
    // called under it. If that call fails, the failure notice is queued ahead of this copy, whose
    // sender is then 0.
    QueueNetMsg(new NetMsg(GetMyPlayerNumber(), data, length, NetOrigin::Local));
}

void qorGame::AddReceiver(NetMsgReceiver* receiver) {
    // Listing a receiver twice would offer it the same message twice.
    if (receiver && !receivers_.Contains(receiver)) receivers_.Add(receiver);
}

void qorGame::RemoveReceiver(NetMsgReceiver* receiver) {
    if (!receiver) return;
    const int32_t at = receivers_.IndexOf(receiver);
    if (at < 0) return;
    if (dispatching_ > 0) {
        // Keep the places of the others while messages are being handed out.
        receivers_.RemoveAt(at);
        // With receivers A, B, C, suppose B leaves while it handles a message at index 1. The list
        // becomes A, null, C, and the loop still finds C at index 2; closing the gap at once would
        // move C to index 1 and skip it.
        receivers_.InsertAt(nullptr, at);
        receiversHaveGaps_ = true;
    } else {
        receivers_.RemoveAt(at);
    }
}

// Slots emptied during a dispatch are not counted.
int32_t qorGame::ReceiverCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < receivers_.Count(); ++i)
        if (receivers_.At(i)) ++n;
    return n;
}

void qorGame::DispatchNetMessages() {
    // The length is fixed at the start: messages queued by handlers wait for the next dispatch, so
    // a receiver that answers each message with another cannot keep this loop running forever.
    int32_t queued;
    {
        GameLock hold(lock_);
        queued = netQueue_.Count();
    }
    if (queued == 0) return;
    // Receivers registered from now on are first asked at the next dispatch.
    const int32_t receiverCount = receivers_.Count();
    // A depth rather than a flag, because a handler may run a dispatch of its own; the gaps are
    // closed when the outermost one ends.
    ++dispatching_;
    for (int32_t i = 0; i < queued; ++i) {
        NetMsg* message;
        {
            GameLock hold(lock_);
            // A dispatch nested in a handler may have taken messages counted here, so the queue
            // can run out early.
            message = netQueue_.At(0);
            if (!message) break;
            // Taken off before it is handled, so a nested dispatch cannot handle the same message
            // again.
            netQueue_.RemoveAt(0);
        }
        HandleQueuedMessage(*message, receiverCount);
        delete message;  // taken or not, a handled message is done with
    }
    if (--dispatching_ == 0 && receiversHaveGaps_) {
        for (int32_t at = receivers_.IndexOf(nullptr); at >= 0; at = receivers_.IndexOf(nullptr))
            receivers_.RemoveAt(at);
        receiversHaveGaps_ = false;
    }
}

void qorGame::HandleQueuedMessage(NetMsg& message, int32_t receiverCount) {
    int32_t type;
    if (!message.GetType(type)) return;  // shorter than its type: dropped
    // The range includes both ends. Local messages in it that neither branch below takes go on to
    // the receivers like any other.
    if (type >= kNetMsgConnectionState && type <= kNetMsgPlayerJoined && message.FromNetwork()) {
        // The game's own notices never come from another player.
        DebugLine("HandleNetMsg: dropped type %d from the network\n", type);
        return;
    }
    if (type == kNetMsgConnectionState) {
        int32_t value;
        // A message too short to hold the flag is dropped without effect.
        if (message.ReadInt32(4, value)) OnConnectionState(value != 0);
        return;
    }
    if (type == kNetMsgGoToRoom) {
        int32_t room;
        if (message.ReadInt32(4, room)) {
            // Puts the table parameters in place before the room is made, which happens after this
            // dispatch.
            TakePendingGameStart();
            pendingRoom = room;
        }
        return;
    }
    DebugLine("HandleNetMsg: %d\n", type);
    // Receivers are asked in list order until one takes the message; the rest never see it.
    for (int32_t r = 0; r < receiverCount && r < receivers_.Count(); ++r) {
        NetMsgReceiver* receiver = receivers_.At(r);
        if (!receiver) continue;
        if (receiver->HandleNetMsg(message)) break;
    }
}

// Picks the room to continue in, then closes the session in every case. The tests run in order, so
// a net room in a game session goes to the map whatever its number. A room that matches no case
// leaves pendingRoom alone, and the player stays where they are.
void qorGame::OnConnectionState(bool failed) {
    if (failed) {
        pendingRoom = kRoomZolkCrashed;
    } else {
        const NetRoomState* netRoom = room_ ? dynamic_cast<const NetRoomState*>(room_) : nullptr;
        if (netRoom && netRoom->InGameSession()) {
            pendingRoom = kRoomMap;
        } else if (currentRoomNumber == 380 || currentRoomNumber == 370) {
            pendingRoom = kRoomMap;
        } else if (netRoom) {
            // The room is built again, off line, and keeps its previous room.
            pendingRoom = currentRoomNumber;
            // GoToRoom copies currentRoomNumber into previousRoom. With room 210 entered from 150,
            // this sets the current number to 150, so rebuilding 210 ends with previousRoom 150
            // again and not 210.
            currentRoomNumber = previousRoom;
        } else if (currentRoomNumber == 200 || currentRoomNumber == 210 ||
                   currentRoomNumber == 211) {
            pendingRoom = currentRoomNumber;
            // The same trick makes the map the previous room of the rebuilt one.
            currentRoomNumber = kRoomMap;
        }
    }
    EndOnline();
}

// ---- On-line session services -----------------------------------------------------

void qorGame::SetSessionMaker(SessionMaker maker) { g_sessionMaker = maker; }

bool qorGame::LockHeldByThisThread() { return t_gameLockDepth > 0; }

void qorGame::AttachSession(OnlineSession* session) {
    // Attaching the session already in place must stop here, or EndOnline would delete the object
    // about to be used.
    if (!session || session == link_.load()) return;
    EndOnline();
    // Set before Start, so anything called back during the start already finds the session.
    link_.store(session);
    if (session->IsOpen()) return;
    if (session->Start(Window::Main()) != 0) {
        session->Close();
        link_.store(nullptr);
        delete session;
    }
}

bool qorGame::IsOnline() const {
    OnlineSession* session = link_.load();
    // A session can exist and still count as off line, when its link answers -1.
    return session && session->CheckGameConnectStatus() != -1;
}

bool qorGame::IsSessionConnected() const {
    OnlineSession* session = link_.load();
    return session && session->InSession();
}

bool qorGame::HasLobbyWindow() {
    OnlineSession* session = link_.load();
    return session && session->HasLobbyWindow();
}

void qorGame::LobbyWindowCommand(int32_t command) {
    OnlineSession* session = link_.load();
    if (!session) return;
    if (session->LobbyWindowCommand(command) == -1) PostConnectionState(true);
}

bool qorGame::WasGameRunning() {
    OnlineSession* session = link_.load();
    return session && session->WasGameRunning() == 1;
}

void qorGame::CloseGameSession() {
    if (OnlineSession* session = link_.load()) session->LeaveGame();
}

// A failure gives 0, which is also the number of a player alone, so callers learn of it through
// the queued notice and not from the answer.
int32_t qorGame::GetMyPlayerNumber() {
    OnlineSession* session = link_.load();
    if (!session) return 0;
    const int32_t number = session->GetMyPlayerNumber();
    if (number == -1) {
        PostConnectionState(true);
        return 0;
    }
    return number;
}

int32_t qorGame::GetNumberOfPlayers() {
    OnlineSession* session = link_.load();
    if (!session) return 0;
    const int32_t count = session->GetNumberOfPlayers();
    if (count == -1) {
        PostConnectionState(true);
        return 0;
    }
    return count;
}

std::string qorGame::PersonaName(int32_t persona) {
    MessageKey key(0, 27, 1, 435, 1);
    // Persona 3 gives noun 11, so message (0, 11, 2, 1, 1); -1 or 10 keeps the fallback key.
    if (persona >= 0 && persona < 10) key = MessageKey(0, kPersonaNameNouns[persona], 2, 1, 1);
    return key.GetText();
}

void qorGame::GetMyName(std::string& name) {
    OnlineSession* session = link_.load();
    if (session && session->InSession()) {
        const int32_t number = GetMyPlayerNumber();
        // Zero-filled and one byte longer than kTextSize, so a name of kTextSize bytes still ends
        // in a zero.
        char text[OnlineSession::kTextSize + 1] = {};
        const int32_t found = session->GetPlayerXName(text, number);
        if (found == -1) {
            PostConnectionState(true);
        } else if (found) {
            name = text;
        }
        return;
    }
    // Without an application this stays -1, which PersonaName answers with its fallback text.
    int32_t persona = -1;
    if (VApplication* app = VApplication::Instance()) persona = app->settings.persona;
    name = PersonaName(persona);
}

void qorGame::GetPlayerName(std::string& name, int32_t player) {
    OnlineSession* session = link_.load();
    if (!session) {
        name = MessageKey(0, 27, 1, 424, 1).GetText();
        return;
    }
    char text[OnlineSession::kTextSize + 1] = {};
    const int32_t found = session->GetPlayerXName(text, player);
    if (found == -1) {
        PostConnectionState(true);
        return;
    }
    // Unlike GetMyName, which keeps the old text when no name is found, this empties it.
    name = found ? text : "";
}

void qorGame::SendToAll(const void* data, uint32_t length, bool loopBack) {
    OnlineSession* session = link_.load();
    if (!session) {
        // Off line the copy is queued whatever loopBack says, since the local player is the only
        // one there to receive it.
        QueueLocalCopy(data, length);
        return;
    }
    const int32_t sent = session->SendTCPMessage(data, static_cast<int32_t>(length));
    if (sent == -1) {
        PostConnectionState(true);
        return;
    }
    if (loopBack) QueueLocalCopy(data, length);
}

void qorGame::SendToPlayer(int32_t player, const void* data, uint32_t length) {
    OnlineSession* session = link_.load();
    if (!session) return;
    if (player == GetMyPlayerNumber()) {
        QueueLocalCopy(data, length);
        return;
    }
    if (session->SendTCPPointMessage(player, data, static_cast<int32_t>(length)) == -1)
        PostConnectionState(true);
}

GrowableArray<int32_t> qorGame::GetSessionPlayers() {
    if (!link_.load()) {
        GrowableArray<int32_t> alone(sessionPlayers_.GrowStep());
        alone.Add(0);
        return alone;
    }
    GameLock hold(lock_);
    // The copy is made before the lock is released, so callers can walk it while other threads
    // change the list.
    return sessionPlayers_;
}

bool qorGame::IsSessionPlayer(int32_t player) {
    if (!link_.load()) return player == 0;
    GameLock hold(lock_);
    return sessionPlayers_.Contains(player);
}

namespace {

// Whether mine is the lowest number of the list (an empty list makes anyone the host).
bool IsLowest(const GrowableArray<int32_t>& players, int32_t mine) {
    // For the list 3, 5: number 3 gives true and 5 gives false because 3 is lower. Number 2 passes
    // the loop but is not in the list, so it gives false too.
    for (int32_t i = 0; i < players.Count(); ++i)
        if (players[i] < mine) return false;
    return players.Count() == 0 || players.Contains(mine);
}

}  // namespace

bool qorGame::AmIHeadPlayer() {
    if (!link_.load()) return true;
    const int32_t mine = GetMyPlayerNumber();
    const GrowableArray<int32_t> players = GetSessionPlayers();
    return IsLowest(players, mine);
}

void qorGame::AddSessionPlayer(int32_t player) {
    // The library is asked before the lock is taken.
    const int32_t mine = GetMyPlayerNumber();
    bool wasHost;
    {
        GameLock hold(lock_);
        if (sessionPlayers_.Contains(player)) return;
        // Judged before the newcomer is added: with 4 alone in the list and local number 4, the
        // arrival of 2 still counts as joining the local player's game, although 2 is the lowest
        // afterwards.
        wasHost = IsLowest(sessionPlayers_, mine);
        sessionPlayers_.Add(player);
    }
    // Merely sets a flag, because this may run on a library thread and the window is handled in
    // the main thread's next pass.
    if (wasHost) RequestWindowRaise();
}

void qorGame::RemoveSessionPlayer(int32_t player) {
    GameLock hold(lock_);
    sessionPlayers_.Remove(player);
}

// The new list is gathered in a local array and stored at the end, so a failure halfway leaves the
// old list whole. With a count of 2 and numbers 0 and 7 answering, eight names are asked. If fewer
// answer than were counted, the shorter list is stored.
void qorGame::RebuildSessionPlayers() {
    OnlineSession* session = link_.load();
    if (!session) return;
    const int32_t count = GetNumberOfPlayers();
    if (count <= 0) return;
    GrowableArray<int32_t> found(sessionPlayers_.GrowStep());
    for (int32_t number = 0; number <= kHighestPlayerAsked && found.Count() < count; ++number) {
        char name[OnlineSession::kTextSize + 1] = {};
        const int32_t answer = session->GetPlayerXName(name, number);
        if (answer == -1) {
            PostConnectionState(true);
            return;
        }
        if (answer) found.Add(number);
    }
    GameLock hold(lock_);
    sessionPlayers_ = found;
}

void qorGame::SaveOnlineBankroll(double amount, bool retry) {
    OnlineSession* session = link_.load();
    if (!session) return;
    if (session->SaveUserRecord(OnlineSession::kCashRecord, &amount, sizeof amount, retry) == -1)
        PostConnectionState(true);
}

int32_t qorGame::SaveOnlineInventory(const uint8_t* block, bool retry) {
    OnlineSession* session = link_.load();
    if (!session || !block) return 0;
    const int32_t result = session->SaveUserRecord(OnlineSession::kPossessionsRecord, block,
                                                   OnlineSession::kPossessionsSize, retry);
    if (result == -1) PostConnectionState(true);
    // The session's own result is passed on, including -1; 0 also stands for no session or no
    // block.
    return result;
}

bool qorGame::LoadOnlineBankroll(double& amount, bool retry) {
    OnlineSession* session = link_.load();
    if (!session) return false;
    // Loaded into a local buffer first, so amount keeps its value unless the full record arrives.
    // A record of another length gives false without counting as a connection failure.
    unsigned char bytes[sizeof(double)] = {};
    const int32_t result =
        session->LoadUserRecordWithDefaults(OnlineSession::kCashRecord, bytes, sizeof bytes, retry);
    if (result < 0) {
        PostConnectionState(true);
        return false;
    }
    if (result != static_cast<int32_t>(sizeof bytes)) return false;
    std::memcpy(&amount, bytes, sizeof amount);
    return true;
}

// The block must have room for kPossessionsSize bytes; it is written only after a complete load.
bool qorGame::LoadOnlineInventory(uint8_t* block, bool retry) {
    OnlineSession* session = link_.load();
    if (!session || !block) return false;
    uint8_t bytes[OnlineSession::kPossessionsSize] = {};
    const int32_t result = session->LoadUserRecordWithDefaults(OnlineSession::kPossessionsRecord,
                                                               bytes, sizeof bytes, retry);
    if (result < 0) {
        PostConnectionState(true);
        return false;
    }
    if (result != static_cast<int32_t>(sizeof bytes)) return false;
    std::memcpy(block, bytes, sizeof bytes);
    return true;
}

void qorGame::SetServerBuffer(const void* data, uint32_t length, bool retry) {
    OnlineSession* session = link_.load();
    if (!session) return;
    if (session->SetGameServerBufferWithRetry(data, static_cast<int32_t>(length), 0, retry) == -1)
        PostConnectionState(true);
}

bool qorGame::GetServerBuffer(void* buffer, uint32_t length, bool retry) {
    OnlineSession* session = link_.load();
    if (!session) return false;
    const int32_t result =
        session->GetGameServerBufferWithRetry(buffer, static_cast<int32_t>(length), 0, retry);
    if (result == -1) PostConnectionState(true);
    // Any other result gives false, and of those only -1 is reported as a failure, so a caller can
    // ask again.
    return result == session_result::kBufferCopied;
}

void qorGame::StartOnline() {
    if (IsOnline()) {
        LobbyWindowCommand(OnlineSession::kLobbyRaise);
        return;
    }
    SaveLocalState();
    // A session whose link has failed is still in link_; it is started again below and no second
    // one is made.
    if (!link_.load() && g_sessionMaker) link_.store(g_sessionMaker());
    if (OnlineSession* session = link_.load()) {
        Window* window = Window::Main();
        if (session->Start(window) != 0) {
            // Only the session is undone here: unlike EndOnline, this path does not load the local
            // state again.
            session->Close();
            link_.store(nullptr);
            delete session;
        }
    }
    pendingRoom = kRoomMap;
    if (VApplication* app = VApplication::Instance()) app->settings.gameSpeed = 1;
}

void qorGame::EndOnline() {
    OnlineSession* session = link_.load();
    // With no session nothing is loaded either, so the second call, from the destructor after
    // Play, leaves the local state alone.
    if (!session) return;
    session->Close();
    // Cleared before the deletion, so a later read of link_ cannot give a deleted session.
    link_.store(nullptr);
    delete session;
    {
        GameLock hold(lock_);
        sessionPlayers_.RemoveAll();
        // A start notice from the closed session must not set the parameters of a later game.
        pendingStartSet_ = false;
    }
    LoadLocalState();
}

void qorGame::SetPendingGameStart(const int32_t params[4], const char* gameType) {
    GameLock hold(lock_);
    for (int i = 0; i < 4; ++i) pendingParams_[i] = params[i];
    // Longer text is cut to fit and still ends in a zero; null becomes an empty text.
    std::snprintf(pendingGameType_, sizeof pendingGameType_, "%s", gameType ? gameType : "");
    pendingStartSet_ = true;
}

void qorGame::TakePendingGameStart() {
    GameLock hold(lock_);
    // Each notice is used once. A go-to-room message without a new notice leaves the room
    // parameters as they are.
    if (!pendingStartSet_) return;
    for (int i = 0; i < 4; ++i) roomParams[i] = pendingParams_[i];
    // Both arrays are declared with the same size, so the whole buffer is copied.
    std::memcpy(gameTypeText, pendingGameType_, sizeof gameTypeText);
    pendingStartSet_ = false;
}

void qorGame::RaiseWindowIfAsked() {
    // Reads and clears in one step, so a request made right after it is kept for the next pass. A
    // request found while there is no window is dropped.
    if (!raiseRequested_.exchange(false)) return;
    Window* window = Window::Main();
    if (!window || !window->Handle()) return;
    window->Handle()->Restore();
    window->Handle()->Raise();
}

void qorGame::StopEffectSound() {
    if (effectSound) effectSound->Stop(true);
}

bool qorGame::SayMessage(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond, uint8_t seq,
                         bool interrupt) {
    if (voiceSound.IsPlaying()) {
        if (!interrupt) return false;
        voiceSound.Stop(false);
    }
    return voiceSound.PlayMessage(module, noun, verb, cond, seq, 1.0f, 1, nullptr);
}

void qorGame::StopVoice() {
    if (voiceSound.IsPlaying()) voiceSound.FadeTo(0, 0.0f);
}

void qorGame::RefreshCursor() {
    // The busy cursor, or the cursor type, through the application's cursor set.
    if (Application* app = Application::Instance())
        if (app->cursorSet) app->cursorSet->Refresh();
}
