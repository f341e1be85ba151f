// The human player's dialogs at the poker table, at the foot of the table: the deal
// dialog (Deal), the play dialog (Call or Check, Raise or Bet, Fold: only what the
// betting allows can be pressed), at an on-line table the ante dialog (Ante, and No
// Ante off tournament tables) and the discard dialog of the draw (the five cards, each
// kept or discarded, and OK), and the end-of-tournament panel (the winner, the human's
// place and prize, and its button).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "poker/hand.h"

class Card;
class qorText;
class qorView;

// A dialog button: its choice goes to the dialog that made it.
class PokerDialogButton : public qorButton {
public:
    void Choose() override;

    class PokerButtonOwner* owner = nullptr;
    int32_t choice = 0;
};

class PokerButtonOwner {
public:
    virtual ~PokerButtonOwner() = default;
    virtual void Chosen(int32_t choice) = 0;
};

// A button of the table's dialogs at (x, y) with the picture and label, hidden.
PokerDialogButton* MakePokerButton(PokerButtonOwner* owner, int32_t choice, int32_t view, int32_t x,
                                   int32_t y, const std::string& label);

// An amount in the labels' form: "$4", "$1,000", "$1,234,567" (as the seats' panels).
std::string PokerDollars(int32_t amount);

// Deal: hides itself and cues the table script, which starts the hand.
class PokerDealDialog : public PokerButtonOwner {
public:
    static constexpr int32_t kView = 40007;
    void Make(int32_t x, int32_t y);
    void Show(qorScript* cue);
    void Hide();
    void Chosen(int32_t choice) override;
    bool IsShown() const;

    PokerDialogButton* deal = nullptr;

private:
    ScriptRef cue_;
};

class PokerPlayDialog : public PokerButtonOwner {
public:
    static constexpr int32_t kView = 40026;
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kCallCheck = 1;
    static constexpr int32_t kRaiseOpen = 2;
    static constexpr int32_t kFold = 3;
    static constexpr int32_t kSpacing = 158;

    void Make(int32_t x, int32_t y);
    // The labels for the choices (the call's amount, the raise's cost) and the raise
    // button enabled only when a bet or a raise is allowed; shown, no answer yet.
    void Update(const PokerChoices& choices, bool firstRound);
    void Show(qorScript* cue);
    void Hide();
    void Chosen(int32_t choice) override;
    // The answer as an action of the betting (PokerAction), from the choices shown.
    int ActionOf(int32_t answer) const;

    PokerDialogButton* buttons[3] = {};
    int32_t result = kNone;

private:
    PokerChoices choices_;
    ScriptRef cue_;
};

// Ante or No Ante: hides itself, keeps the answer and cues the table script.
class PokerAnteDialog : public PokerButtonOwner {
public:
    static constexpr int32_t kView = 40029;
    static constexpr int32_t kTournamentView = 40007;
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kAnte = 1;
    static constexpr int32_t kNoAnte = 2;
    void Make(int32_t x, int32_t y, bool tournament);
    void Show(qorScript* cue);
    void Hide();
    void Chosen(int32_t choice) override;
    bool IsShown() const;

    PokerDialogButton* ante = nullptr;
    PokerDialogButton* noAnte = nullptr;  // none at a tournament table
    int32_t result = kNone;

private:
    ScriptRef cue_;
};

// The draw: the seat's five cards (button 1 its first card), each pressed once to be
// discarded (its label says so and the mark shows above it) and once more to be kept;
// OK hides the dialog, keeps the flags and cues the script.
class PokerDiscardDialog : public PokerButtonOwner {
public:
    static constexpr int32_t kPanelView = 40032;
    static constexpr int32_t kMarkView = 40031;
    static constexpr int32_t kOkView = 40007;
    static constexpr int32_t kOk = 32700;
    static constexpr int32_t kCardX[5] = {13, 81, 150, 219, 287};
    static constexpr int32_t kCardY = 35;
    static constexpr int32_t kLabelY = 118;

    void Make(int32_t x, int32_t y);
    // The cards' faces on the buttons, every flag cleared, shown.
    void Show(const std::vector<Card*>& cards, qorScript* cue);
    void Hide();
    void Chosen(int32_t choice) override;
    bool IsShown() const { return shown_; }
    bool Confirmed() const { return confirmed_; }

    qorView* panel = nullptr;
    qorText* title = nullptr;
    PokerDialogButton* cards[5] = {};
    qorText* labels[5] = {};
    qorView* marks[5] = {};
    PokerDialogButton* ok = nullptr;
    bool flags[5] = {};

private:
    void ShowFlag(int card);

    int32_t x_ = 0, y_ = 0;
    bool shown_ = false;
    bool confirmed_ = false;
    ScriptRef cue_;
};

class PokerTournamentDialog : public PokerButtonOwner {
public:
    static constexpr int32_t kPanelView = 40062;
    static constexpr int32_t kButtonView = 40063;
    // Shows the winner's name, the human's place and its prize.
    void Show(const std::string& winner, int place, double prize);
    void Hide();
    void Chosen(int32_t choice) override;
    bool IsShown() const { return shown_; }

    qorView* panel = nullptr;
    qorText* texts[4] = {};
    int shownPlace = 0;
    double shownPrize = 0;
    PokerDialogButton* hide = nullptr;

private:
    bool shown_ = false;
};
