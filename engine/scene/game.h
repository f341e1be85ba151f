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
#include <atomic>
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
class OnlineSession;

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

    // ---- On-line session services -----------------------------------------------------
    // Off line (no session) each gives the answer of a player alone, so a table runs the
    // same code with or without the service. On line each goes through the session
    // (engine/scene/onlinesession.h); a library answer of -1 queues a connection failure
    // (PostConnectionState(true): the crash room at the next pass) and the operation
    // gives its off-line answer. The game never calls the session while it holds its
    // lock. The callers are the main thread, except AddSessionPlayer, RemoveSessionPlayer
    // and RebuildSessionPlayers, which the library's threads call.

    // A session exists and the library does not answer -1 for the game link.
    bool IsOnline() const override;
    // The session says the member's game has started (set by the library's notice).
    bool IsSessionConnected() const;
    // Whether the lobby window exists, and raising, restoring or minimising it
    // (OnlineSession::kLobbyRaise ...). Off line: none, nothing.
    bool HasLobbyWindow();
    void LobbyWindowCommand(int32_t command);
    bool WasGameRunning();
    // Leaves the member's game (the session's LeaveGame); off line nothing.
    void CloseGameSession();
    // The local player's number (0 off line, and on a failure).
    int32_t GetMyPlayerNumber();
    // The players of the current game (0 off line, and on a failure).
    int32_t GetNumberOfPlayers();
    // The local player's name: in a game session the service's name for the local
    // number (a failure leaves name as it was); else the persona's name.
    void GetMyName(std::string& name);
    // A player's name through the service (a failure leaves name as it was; no such
    // player: empty); off line the text of message (0, 27, 1, 424, 1).
    void GetPlayerName(std::string& name, int32_t player);
    // The persona's name: message (0, n, 2, 1, 1) of the settings' persona (n by persona
    // 0 to 9: 5, 6, 7, 11, 13, 16, 18, 19, 20, 21), or (0, 27, 1, 435, 1) with none.
    static std::string PersonaName(int32_t persona);
    // Sends to every player; off line, or with loopBack, a copy from the local player is
    // queued too (not after a failed send).
    void SendToAll(const void* data, uint32_t length, bool loopBack);
    // Sends to one player: to the local player's own number a queued copy; off line
    // nothing.
    void SendToPlayer(int32_t player, const void* data, uint32_t length);
    // A copy of the session player list (off line: the local player, 0, alone).
    GrowableArray<int32_t> GetSessionPlayers();
    bool IsSessionPlayer(int32_t player);
    // The host rule: the lowest number of the list is the host (true for an empty list,
    // and off line).
    bool AmIHeadPlayer();
    // Adds a number not yet listed; when the local player was the host at that moment
    // the main window is brought forward (at the next pass, on the main thread).
    void AddSessionPlayer(int32_t player);
    void RemoveSessionPlayer(int32_t player);
    // Asks the number of players n (nothing when 0 or less), then the names of numbers
    // 0 to 101 until n have answered, and replaces the list with those numbers. The
    // names are asked before the lock is taken.
    void RebuildSessionPlayers();
    // The user records of the service: the cash (record 1, 8 bytes) and the possessions
    // (record 2, 254 bytes). A load fills its target only when the whole record came
    // (true); a failed load queues a connection failure. Off line: nothing, false, 0.
    void SaveOnlineBankroll(double amount, bool retry);
    int32_t SaveOnlineInventory(const uint8_t* block, bool retry);
    bool LoadOnlineBankroll(double& amount, bool retry);
    bool LoadOnlineInventory(uint8_t* block, bool retry);
    // The game-server buffer at offset 0. With retry the main thread waits (bounded);
    // rooms poll instead: GetServerBuffer without retry from their script, once a tick,
    // until it is true (the first call asks the server).
    void SetServerBuffer(const void* data, uint32_t length, bool retry);
    bool GetServerBuffer(void* buffer, uint32_t length, bool retry);
    // Going on line: with a session already on line, the lobby window is brought
    // forward and nothing else happens. Else the local cash and possessions are saved
    // (SaveLocalState), a session is made (the session maker) and started; a start that
    // failed closes and deletes it. Either way the next room is the map (150) and the
    // game speed 1.
    void StartOnline();
    // Going off line: the session is closed and deleted, the session player list
    // emptied and the local cash and possessions loaded again (LoadLocalState).
    void EndOnline();

    // The player's cash saved where it belongs now (on line, in a room played on line:
    // the service's record), after a change made by on-line play (a gift); the casino's
    // game object does it (the base does nothing).
    virtual void SaveCash(bool retry) {}

    // The session (null off line).
    OnlineSession* Session() const { return link_.load(); }
    // Takes a session made elsewhere (tests) and starts it unless it runs already; a
    // start that failed deletes it.
    void AttachSession(OnlineSession* session);
    // Makes the session StartOnline starts (the client library's binding registers its
    // maker at program start; null: going on line fails quietly).
    using SessionMaker = OnlineSession* (*)();
    static void SetSessionMaker(SessionMaker maker);

    // Any thread: the main window is restored and brought forward at the next pass.
    void RequestWindowRaise() { raiseRequested_.store(true); }
    bool WindowRaiseRequested() const { return raiseRequested_.load(); }
    // Whether the calling thread holds the game object's lock (Lock, or the
    // operations' own).
    static bool LockHeldByThisThread();

    // What the library's game-started notice leaves for the main thread: the room
    // parameters (table minimum and maximum from the game type "%d %d") and the game
    // type text, taken over by the game when the type-2 message is handled.
    void SetPendingGameStart(const int32_t params[4], const char* gameType);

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
    qorSound voiceSound;  // speaks message lines

    // Guards the net message queue and the session player list. Whoever takes it
    // calls nothing of the session while holding it.
    host::CriticalSection& Lock() { return lock_; }

protected:
    // The local cash and possessions (settings and file), saved before going on line and
    // loaded again after; the casino's game object fills them in (the base does nothing).
    virtual void SaveLocalState() {}
    virtual void LoadLocalState() {}

    // Stores the new room made by the room factory.
    void SetRoom(qorRoom* room) { room_ = room; }
    // Makes and shows the quit dialog (its title and question from message module 0),
    // through the installed maker; its Yes calls Quit(true).
    virtual QuitDialog* CreateQuitDialog();

private:
    void HandleQueuedMessage(NetMsg& message, int32_t receiverCount);
    // The room parameters and game type the game-started notice left (main thread).
    void TakePendingGameStart();
    // The main window restored and raised when a thread asked for it.
    void RaiseWindowIfAsked();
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
    // The session (null off line): set and cleared on the main thread, read by the
    // library's threads too.
    std::atomic<OnlineSession*> link_{nullptr};
    std::atomic<bool> raiseRequested_{false};
    bool pendingStartSet_ = false;  // under the lock
    int32_t pendingParams_[4] = {0, 0, 0, 0};
    char pendingGameType_[sizeof gameTypeText] = {};
};
