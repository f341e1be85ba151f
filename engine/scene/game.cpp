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
#include "engine/scene/feature.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/signals.h"
#include "host/window.h"

namespace {

qorGame* g_game = nullptr;
uint32_t g_lastPassTick = 0;
qorGame::QuitDialogMaker g_quitDialogMaker = nullptr;

// The system's debug output: standard error, while TROMBLE_DEBUG is set.
void DebugLine(const char* format, int value) {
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
    g_game = this;
    gameTime = GetClockTicks();
    // A new game object has had no pass yet: its first pass runs on the clock's current
    // tick (a tick left by an earlier game object would hold it back).
    g_lastPassTick = gameTime - 1;
}

qorGame::~qorGame() {
    // The current room and the unplaced features go, and the cache is trimmed.
    qorGame::NewRoom(-1);
    DisposeOwned(script_);
    DeleteDisposedObjects();
    // The session binding is closed and deleted with the on-line session services.
    delete musicSound;
    musicSound = nullptr;
    delete effectSound;
    effectSound = nullptr;
    delete cash;
    cash = nullptr;
    delete possessions;
    possessions = nullptr;
    if (g_game == this) g_game = nullptr;
    LeaveCurrent();
    // The receiver list (receivers are not deleted) and the net message queue
    // (queued messages are) and the voice sound go with the members.
}

bool qorGame::HandleEvent(qorEvent& event) {
    if (room_) room_->HandleEvent(event);
    return event.IsClaimed();
}

void qorGame::NewRoom(int32_t) {
    if (room_) {
        qorRoom* old = room_;
        room_ = nullptr;
        delete old;
    }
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
        if (host::TakeQuitSignal()) {
            Quit(true);
            break;
        }
        Doit();
    }
    CloseGameSession();
    EndOnline();
}

void qorGame::Doit() {
    VApplication* app = VApplication::Instance();
    const uint32_t tick = GetClockTicks();
    const uint32_t now = Timer::NowMs();
    if (tick == g_lastPassTick || (app && !app->PaceOver(now))) {
        // Nothing happens until the clock advances and the last pass's pace is over:
        // wait for the later of the two, or for a message, whichever comes first (a
        // message does not start a pass either; it only ends the wait early).
        uint32_t due = tick == g_lastPassTick ? Timer::MsOfTick(tick + 1) : now;
        if (app && !app->PaceOver(due)) due = app->PaceEndMs();
        host::WaitForMessage(due);
        return;
    }
    g_lastPassTick = tick;
    const uint32_t passStartMs = now;
    gameTime = tick;

    DispatchNetMessages();
    if (pendingRoom != -1) GoToRoom(pendingRoom);
    if (script_) script_->Doit();
    if (room_) room_->Doit();
    if (app) app->Doit();
    RefreshCursor();
    DeleteDisposedObjects();
    if (app) app->PaceFrame(passStartMs);
}

void qorGame::GoToRoom(int32_t roomNumber) {
    BeginBusy();
    previousRoom = currentRoomNumber;
    currentRoomNumber = roomNumber;
    pendingRoom = -1;
    NewRoom(roomNumber);
}

void qorGame::SetScript(qorScript* script) { ReplaceOwned(script_, script, this); }

void qorGame::Quit(bool forced) {
    if (quitFlag || forced || currentRoomNumber == kRoomIntro) {
        quitFlag = 1;
        return;
    }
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
    busy = true;
    RefreshCursor();
}

void qorGame::EndBusy() {
    busy = false;
    RefreshCursor();
}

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
    if (!message) return;
    host::Lock hold(lock_);
    netQueue_.Add(message);
}

int32_t qorGame::QueuedNetMsgCount() {
    host::Lock hold(lock_);
    return netQueue_.Count();
}

void qorGame::PostConnectionState(bool failed) {
    unsigned char data[8];
    PutInt32(data, kNetMsgConnectionState);
    PutInt32(data + 4, failed ? 1 : 0);
    QueueNetMsg(new NetMsg(0, data, sizeof data, NetOrigin::Local));
}

void qorGame::QueueLocalCopy(const void* data, uint32_t length) {
    QueueNetMsg(new NetMsg(GetMyPlayerNumber(), data, length, NetOrigin::Local));
}

void qorGame::AddReceiver(NetMsgReceiver* receiver) {
    if (receiver && !receivers_.Contains(receiver)) receivers_.Add(receiver);
}

void qorGame::RemoveReceiver(NetMsgReceiver* receiver) {
    if (!receiver) return;
    const int32_t at = receivers_.IndexOf(receiver);
    if (at < 0) return;
    if (dispatching_ > 0) {
        // Keep the places of the others while messages are being handed out.
        receivers_.RemoveAt(at);
        receivers_.InsertAt(nullptr, at);
        receiversHaveGaps_ = true;
    } else {
        receivers_.RemoveAt(at);
    }
}

int32_t qorGame::ReceiverCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < receivers_.Count(); ++i)
        if (receivers_.At(i)) ++n;
    return n;
}

void qorGame::DispatchNetMessages() {
    int32_t queued;
    {
        host::Lock hold(lock_);
        queued = netQueue_.Count();
    }
    if (queued == 0) return;
    // Receivers registered from now on are first asked at the next dispatch.
    const int32_t receiverCount = receivers_.Count();
    ++dispatching_;
    for (int32_t i = 0; i < queued; ++i) {
        NetMsg* message;
        {
            host::Lock hold(lock_);
            message = netQueue_.At(0);
            if (!message) break;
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
    if (type >= kNetMsgConnectionState && type <= kNetMsgPlayerJoined && message.FromNetwork()) {
        // The game's own notices never come from another player.
        DebugLine("HandleNetMsg: dropped type %d from the network\n", type);
        return;
    }
    if (type == kNetMsgConnectionState) {
        int32_t value;
        if (message.ReadInt32(4, value)) OnConnectionState(value != 0);
        return;
    }
    if (type == kNetMsgGoToRoom) {
        int32_t room;
        if (message.ReadInt32(4, room)) pendingRoom = room;
        return;
    }
    DebugLine("HandleNetMsg: %d\n", type);
    for (int32_t r = 0; r < receiverCount && r < receivers_.Count(); ++r) {
        NetMsgReceiver* receiver = receivers_.At(r);
        if (!receiver) continue;
        if (receiver->HandleNetMsg(message)) break;
    }
}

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
            currentRoomNumber = previousRoom;
        } else if (currentRoomNumber == 200 || currentRoomNumber == 210 ||
                   currentRoomNumber == 211) {
            pendingRoom = currentRoomNumber;
            currentRoomNumber = kRoomMap;
        }
    }
    EndOnline();
}

void qorGame::CloseGameSession() {
    // Leaves an open game session through the binding (on-line session services).
}

void qorGame::EndOnline() {
    // Closes and deletes the binding, empties the session player list and loads the
    // possessions and cash again (on-line session services). Off line there is
    // nothing to do.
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
