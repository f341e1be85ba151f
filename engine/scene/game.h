// The game object: owns the current room, the game's script, the queue of received
// net messages and the on-line session binding, and runs the main loop. The casino's
// game object derives from it and supplies the room factory (NewRoom).
//
// Threads: the main thread runs everything here. The client library's callbacks run
// on its own threads and only append messages to the queue (QueueNetMsg) and change
// the session player list, each under the game object's lock. The main thread takes
// the lock only to read the queue length and to take one message off; a message is
// handled with the lock released, so a receiver may send (queueing a local copy).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/growablearray.h"
#include "engine/base/list.h"
#include "engine/base/object.h"
#include "engine/platform/appparts.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/qorsound.h"
#include "host/sync.h"

class qorRoom;
class qorScript;
class ViewGroup;
class MinMax;
class QuitDialog;
class ZolkLink;

// Room numbers the game object itself knows.
constexpr int32_t kRoomIntro = 100;
constexpr int32_t kRoomMap = 150;
constexpr int32_t kRoomZolkCrashed = 10000;

// The game time: the tick at the start of the current pass (0 without a game object).
uint32_t GameTime();

class qorGame : public qorObject, public AppGame {
public:
    qorGame();
    ~qorGame() override;

    // The one game object (null before its construction and after its deletion).
    static qorGame* Instance();
    // The tick of the last pass of the main loop (program-wide).
    static uint32_t LastPassTick();

    // Offers an input event to the current room; returns the event's claimed flag.
    bool HandleEvent(qorEvent& event) override;
    // Makes the room of a number. The base deletes the current room and every feature
    // still unplaced, stops the effect sound and trims the resource cache to 0 bytes; a
    // derived game object calls it first, then creates, initialises and stores the new
    // room (SetRoom).
    virtual void NewRoom(int32_t roomNumber);

    // The main loop: Init, passes until the quit flag is set, then the session is
    // left and the game goes off line.
    void Play() override;
    // Loads the player's cash and possessions.
    virtual void Init();
    // One pass of the main loop. When the clock has not advanced since the last pass
    // (or the last pass's pace has not run out), it waits instead, until the next pass
    // is due or a message arrives, and returns. Scene objects disposed of while they ran
    // are deleted at the end of a pass.
    void Doit();

    void GoToRoom(int32_t roomNumber);
    void SetScript(qorScript* script);
    qorScript* Script() const { return script_; }
    // Ends the game (forced, or in the intro, or when already asked), else asks the
    // player with the quit dialog (at most one).
    void Quit(bool forced) override;
    bool QuitRequested() const { return quitFlag != 0; }

    void BeginBusy();
    void EndBusy();
    bool IsBusy() const override { return busy; }

    // The main window's title: the product title alone (null), or
    // "<product title> - <text>".
    void SetWindowTitle(const char* text);
    const std::string& WindowTitle() const { return windowTitle_; }

    // The clock's current tick (60 per second).
    uint32_t GetClockTicks() const;

    // Speaks a message line on the voice sound, once, at full volume and priority 1.
    // While a line is spoken, interrupt stops it (without its cue); without interrupt
    // nothing is said and the answer is false. Otherwise the answer is whether it plays.
    bool SayMessage(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond, uint8_t seq,
                    bool interrupt);
    // Silences and ends the line being spoken.
    void StopVoice();

    // Net messages.
    void DispatchNetMessages();
    void OnConnectionState(bool failed);
    // Queues {1, failed} from sender 0 (the game's own notice).
    void PostConnectionState(bool failed);
    // Queues a copy of a message sent to all, with the local player as its sender.
    void QueueLocalCopy(const void* data, uint32_t length);
    // Appends a message to the queue under the lock (any thread); takes ownership.
    void QueueNetMsg(NetMsg* message);
    int32_t QueuedNetMsgCount();
    void AddReceiver(NetMsgReceiver* receiver);
    void RemoveReceiver(NetMsgReceiver* receiver);
    int32_t ReceiverCount() const;

    // On-line session services (filled in with the session binding): off line they
    // answer as the player alone.
    bool IsOnline() const override { return link != nullptr; }
    int32_t GetMyPlayerNumber() const { return 0; }
    void CloseGameSession();
    void EndOnline();

    // What the application and its window ask of the game.
    bool SystemDialogOpen() const override { return dialogOpen; }
    uint32_t HelpContext() const override { return helpContext; }
    bool OfferToRightClickHandler(qorEvent& event) override;
    bool OfferToGame(qorEvent& event) override { return HandleEvent(event); }

    // The quit dialog the base's CreateQuitDialog makes: the program installs the
    // engine's (widgets lie above the game object); without one the player's request to
    // quit stands.
    using QuitDialogMaker = QuitDialog* (*)();
    static void SetQuitDialogMaker(QuitDialogMaker maker);

    // The current room (null between rooms).
    qorRoom* Room() const { return room_; }

    // Fields read and set by rooms and dialogs.
    int32_t roomParams[4] = {5, 10000, 0, 0};  // minimum, maximum, tournament, table
    char gameTypeText[260] = {};
    Object* possessions = nullptr;
    double* cash = nullptr;
    qorSound* musicSound = nullptr;
    qorSound* effectSound = nullptr;
    Object* rightClickHandler = nullptr;
    bool dialogOpen = false;  // a system dialog of the game is open
    uint32_t helpContext = 0;
    ViewGroup* messageDialog = nullptr;
    MinMax* minMaxDialog = nullptr;
    QuitDialog* quitDialog = nullptr;
    uint32_t gameTime = 0;  // the tick at the start of the current pass
    int32_t quitFlag = 0;
    int32_t pendingRoom = kRoomIntro;
    int32_t previousRoom = -1;
    int32_t currentRoomNumber = -1;
    bool busy = false;
    ZolkLink* link = nullptr;  // the session binding; null off line
    qorSound voiceSound;       // speaks message lines

    // Guards the net message queue and the session player list.
    host::CriticalSection& Lock() { return lock_; }
    GrowableArray<int32_t>& SessionPlayers() { return sessionPlayers_; }

protected:
    // Stores the new room made by the room factory.
    void SetRoom(qorRoom* room) { room_ = room; }
    // Makes and shows the quit dialog (its title and question from message module 0),
    // through the installed maker; its Yes calls Quit(true).
    virtual QuitDialog* CreateQuitDialog();

private:
    void HandleQueuedMessage(NetMsg& message, int32_t receiverCount);
    void StopEffectSound();
    void RefreshCursor();

    qorRoom* room_ = nullptr;
    qorScript* script_ = nullptr;
    host::CriticalSection lock_;
    List<NetMsg> netQueue_;
    RefList<NetMsgReceiver> receivers_;
    int dispatching_ = 0;  // dispatch depth; receivers leaving then leave a null slot
    bool receiversHaveGaps_ = false;
    GrowableArray<int32_t> sessionPlayers_{5};
    std::string windowTitle_;
};
