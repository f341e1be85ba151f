#include "engine/scene/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/application.h"
#include "engine/platform/cursors.h"
#include "engine/platform/window.h"
#include "engine/platform/winmain.h"
#include "engine/scene/event.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/clock.h"
#include "host/signals.h"

namespace {

qorGame* g_game = nullptr;
uint32_t g_lastPassTick = 0;

// The system's debug output: standard error, while TROMBLE_DEBUG is set.
void DebugLine(const char* format, int value) {
    static const bool enabled = std::getenv("TROMBLE_DEBUG") != nullptr;
    if (enabled) std::fprintf(stderr, format, value);
}

}  // namespace

qorGame* qorGame::Instance() { return g_game; }
uint32_t qorGame::LastPassTick() { return g_lastPassTick; }

qorGame::qorGame() {
    // The music and effect sounds and the right-click handler are made here once
    // the sounds and the casino's menus exist.
    cash = new double(0.0);
    g_game = this;
    gameTime = GetClockTicks();
}

qorGame::~qorGame() {
    // The current room and the unplaced features go, and the cache is trimmed.
    qorGame::NewRoom(-1);
    delete script_;
    script_ = nullptr;
    // The session binding is closed and deleted with the on-line session services.
    delete cash;
    cash = nullptr;
    delete possessions;
    possessions = nullptr;
    if (g_game == this) g_game = nullptr;
    // The receiver list (receivers are not deleted) and the net message queue
    // (queued messages are) go with the members.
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
        // Then every feature still in the unplaced list (with the features).
    }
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
    const uint32_t tick = GetClockTicks();
    if (tick == g_lastPassTick) {
        // Nothing happens until the clock advances; sleeping 1 ms keeps the loop from
        // spinning a whole core and changes no order of events.
        if (idleSleep_) host::SleepMs(1);
        return;
    }
    g_lastPassTick = tick;
    const uint32_t passStartMs = host::NowMs();
    gameTime = tick;

    DispatchNetMessages();
    if (pendingRoom != -1) GoToRoom(pendingRoom);
    if (script_) script_->Doit();
    if (room_) room_->Doit();
    VApplication* app = VApplication::Instance();
    if (app) app->Doit();
    RefreshCursor();
    if (app) app->PaceFrame(passStartMs);
}

void qorGame::GoToRoom(int32_t roomNumber) {
    BeginBusy();
    previousRoom = currentRoomNumber;
    currentRoomNumber = roomNumber;
    pendingRoom = -1;
    NewRoom(roomNumber);
}

void qorGame::SetScript(qorScript* script) {
    if (script_ == script) return;
    delete script_;
    script_ = script;
    if (script_) script_->Init(this);
}

void qorGame::Quit(bool forced) {
    if (quitFlag || forced || currentRoomNumber == kRoomIntro) {
        quitFlag = 1;
        return;
    }
    if (quitDialog) return;
    quitDialog = CreateQuitDialog();
    // With no dialog to ask in (none can be made yet), the player's request stands.
    if (!quitDialog) quitFlag = 1;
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
    if (tickSource_) return tickSource_();
    if (VApplication* app = VApplication::Instance()) return app->GetClockTicks();
    return static_cast<uint32_t>((static_cast<uint64_t>(host::NowMs()) * 6 + 50) / 100);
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
    // Stops the effect sound, cueing its script, once the sounds exist.
}

void qorGame::RefreshCursor() {
    // The busy cursor, or the cursor type, through the application's cursor set.
    if (auto* app = dynamic_cast<Application*>(VApplication::Instance()))
        if (auto* cursors = dynamic_cast<CursorSet*>(app->cursorSet)) cursors->Refresh();
}
