// Rooms of on-line play. A netRoom decides on entry whether it is played on line (the
// game is on line: it is; in the member's running game it is in session), offers to go
// on line when the game is not, registers as a receiver of net messages and takes money
// gifts (message 8). netHeadRoom adds the row of talking heads (online/headrow.h) and
// the head, bankroll and departure messages (6, 7, 3).
//
// Received records are read with the checked readers of online/netrecords.h; a gift is
// taken only from a player of the session, as a finite amount above 0. Every handler of
// a departure (3) may see it twice (a player who leaves and disconnects) and the second
// time changes nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/scene/netmsg.h"
#include "engine/scene/room.h"
#include "engine/widgets/dialog.h"

class HeadRow;
class qorText;

// The reminder flags of the offer dialogs 136 ("On-Line Only"), 139 ("Need Internet
// Access") and 141 ("On-Line Also"): set at start, cleared for the rest of the run when
// the player unticks the dialog's "&Bug me about this every time." box; a dialog is
// not shown while its flag is clear. The front desk and the gift shop show their own
// on-line-only dialog under the flag of dialog 136.
struct OnlineReminderFlags {
    static bool onlineOnly;      // dialog 136
    static bool internetAccess;  // dialog 139
    static bool onlineAlso;      // dialog 141
    static void Reset();         // all set again (a new run)
};

// The box of the offer dialogs: its check box, a toggle button drawn ticked (loop 1)
// or not (loop 0), with its label beside it.
class CheckToggle : public qorButton {
public:
    static constexpr int32_t kView = 1100;
    CheckToggle();
    void Init() override;
    void Choose() override;
    void UpdateAppearance() override;
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }

private:
    bool checked_ = true;
};

// Dialogs 136 and 141 as in-game dialogs: the caption as the title, the text and the
// question, Yes and No, and the ticked check box. Yes or No (or the box going away
// unanswered, as when the room goes) clears the dialog's reminder flag when the box was
// unticked, then tells the answer (true only for Yes) and the box goes.
class OnlineOfferDialog : public ViewGroup {
public:
    static constexpr int32_t kOnlineOnly = 136;
    static constexpr int32_t kOnlineAlso = 141;
    using Answer = std::function<void(bool yes)>;

    OnlineOfferDialog(int32_t dialog, Answer answer);
    ~OnlineOfferDialog() override;
    // Lays the box out (layout 7) centred in the window, with its texts and check box.
    void Open();
    void OnYes() override;
    void OnNo() override;
    // The answer goes nowhere any more (its room is going); the tick still counts.
    void Forget();

    qorText* Question() const { return question_; }
    CheckToggle* Check() const { return check_; }
    qorText* CheckLabel() const { return label_; }
    int32_t Dialog() const { return dialog_; }

    static const char* Caption(int32_t dialog);
    static const char* Text(int32_t dialog);
    static constexpr const char* kQuestion = "Do you want to go online now?";
    static constexpr const char* kCheckLabel = "&Bug me about this every time.";

private:
    void Finish(bool yes);

    int32_t dialog_;
    Answer answer_;
    bool answered_ = false;
    qorText* question_ = nullptr;
    CheckToggle* check_ = nullptr;
    qorText* label_ = nullptr;
};

class netRoom : public qorRoom, public NetMsgReceiver, public NetRoomState {
public:
    // Text keys of the box shown when the room is entered on line outside a game.
    static constexpr uint16_t kLobbyBoxCaptionCond = 437;
    static constexpr uint16_t kLobbyBoxTextCond = 435;

    // On-line only; the other flags clear.
    netRoom();
    // Leaves the member's game when the room is in it and the game is on line; stops
    // receiving; closes an offer dialog still open.
    ~netRoom() override;

    // The room's own start-up, then SetUpOnline, then it receives net messages.
    void Init() override;
    // See netroom.cpp: on line and in session, on line outside a game, or off line
    // (the offer).
    virtual void SetUpOnline();
    // Shows the offer dialog when the room's kind and its reminder flag allow: true when
    // it is shown (its answer comes later, OfferAnswered).
    virtual bool OfferOnline();
    // Yes starts on-line play (qorGame::StartOnline) and marks the room on line.
    virtual void OfferAnswered(bool yes);
    // Message 8, a money gift; other types are not taken.
    bool HandleNetMsg(NetMsg& message) override;

    bool InGameSession() const override { return inSession; }
    OnlineOfferDialog* Offer() const { return offer_; }

    bool onlineOnly = true;
    bool online = false;
    bool inSession = false;
    bool joinedWhileRunning = false;

private:
    OnlineOfferDialog* offer_ = nullptr;
};

class netHeadRoom : public netRoom {
public:
    static constexpr int32_t kHeadPriority = 10;

    netHeadRoom() = default;
    // Leaves the game when in session; deletes both rows.
    ~netHeadRoom() override;

    // netRoom's; then single-player heads off line, or multi-player heads in a session
    // (with the own message 6 to every session player).
    void SetUpOnline() override;
    // netRoom's (the gift), then 3 (the sender's head goes), 6 (the sender's head and
    // money; a sender not yet shown gets the own 6 back), 7 (money) and 4 (nothing):
    // taken; others as netRoom answers.
    bool HandleNetMsg(NetMsg& message) override;

    HeadRow* SinglePlayerHeads() const { return singleHeads_; }
    HeadRow* MultiPlayerHeads() const { return multiHeads_; }

    // The own head message: the settings' persona and the game's cash.
    static void SendOwnHead(int32_t toPlayer);

private:
    HeadRow* MakeRow(bool multiPlayer);

    HeadRow* singleHeads_ = nullptr;
    HeadRow* multiHeads_ = nullptr;
};

// Message 7: the game's cash to every session player (a local copy too); nothing
// outside a game session.
struct BankrollMsg {
    static void SendToAll();
};

// Message 8: an amount given to a player; nothing outside a game session, nor for an
// amount that is not a finite amount above 0.
struct MoneyGiftMsg {
    static void SendTo(int32_t player, double amount);
};

// What a gift does to the cash: a cash below 0 becomes 0, else the amount is added.
double CashAfterGift(double cash, double amount);
