/*
 * Puts the human player's choices on screen as buttons and hands the answers back to a waiting
 * script. Make builds the controls hidden, except for the tournament panel, which builds them at
 * its first Show. A press runs PokerDialogButton::Choose, which passes the button's number to
 * Chosen of the dialog that owns it. A dialog that was given a cue then keeps its answer, hides,
 * and sets the script's ticks to 0 so that the script wakes and reads it. The cue is reset
 * afterwards, so each Show must supply it again.
 */
#include "poker/pokerdialogs.h"

#include "engine/resources/messagekey.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/view.h"
#include "engine/widgets/text.h"
#include "engine/widgets/textlayout.h"
#include "online/textpattern.h"
#include "poker/levelmachine.h"
#include "poker/pokerseatdisplay.h"
#include "tablegames/cards/card.h"

namespace {

constexpr int32_t kButtonFont = 68;
constexpr int32_t kDialogPriority = 550;

std::string TableText(int32_t cond) { return MessageKey(400, 33, 1, cond, 1).GetText(); }

// The panel's texts: dark ink on the panel's cream.
qorText* MakePanelText(int32_t x, int32_t y, int32_t width, int32_t height, int32_t font,
                       int32_t priority) {
    PokerTextColours colours;
    colours.ink[0] = 20;
    colours.ink[1] = 20;
    colours.ink[2] = 60;
    return PokerMakeText(x, y, width, height, font, priority, colours);
}

}  // namespace

std::string PokerDollars(int32_t amount) { return PokerAmountText(amount); }

void PokerDialogButton::Choose() {
    // A press on a button with no owner, or on one its dialog has disabled, does nothing.
    if (owner && IsEnabled()) owner->Chosen(choice);
}

PokerDialogButton* MakePokerButton(PokerButtonOwner* owner, int32_t choice, int32_t view, int32_t x,
                                   int32_t y, const std::string& label) {
    auto* button = new PokerDialogButton();
    button->owner = owner;
    button->choice = choice;
    button->SetView(view);
    const uint8_t colours[4][3] = {
        {255, 255, 255}, {255, 240, 160}, {150, 150, 150}, {255, 255, 0}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) button->labelColors[k][c] = colours[k][c];
    button->SetFonts(kButtonFont);
    button->SetText(label.c_str());
    button->MoveTo(x, y);
    button->Init();
    button->SetPriority(kDialogPriority);
    button->Hide();
    return button;
}

// ---------------------------------------------------------------------------------------
// Deal

void PokerDealDialog::Make(int32_t x, int32_t y) {
    deal = MakePokerButton(this, 1, kView, x, y, "&" + TableText(483));
}

void PokerDealDialog::Show(qorScript* cue) {
    cue_ = cue;
    if (!deal) return;
    deal->Show();
    deal->Enable();
}

void PokerDealDialog::Hide() {
    if (deal) deal->Hide();
}

bool PokerDealDialog::IsShown() const { return deal && !deal->IsHidden(); }

void PokerDealDialog::Chosen(int32_t) {
    // A press that arrives once the button is hidden is dropped, so one Show cues the script at
    // most once.
    if (!IsShown()) return;
    Hide();
    if (qorScript* script = cue_.Get()) script->SetTicks(0);
    cue_.Reset();
}

// ---------------------------------------------------------------------------------------
// Play

void PokerPlayDialog::Make(int32_t x, int32_t y) {
    const int32_t conds[3] = {484, 485, 486};
    // The buttons carry 1 to 3, which are kCallCheck, kRaiseOpen and kFold, so Chosen can store
    // the number as the result. Update replaces these first labels.
    for (int i = 0; i < 3; ++i)
        buttons[i] = MakePokerButton(this, i + 1, kView, x + kSpacing * i, y, TableText(conds[i]));
}

// Has to run before each Show: it clears the last answer, without which Chosen would ignore every
// press, and it keeps the choices that ActionOf reads later.
void PokerPlayDialog::Update(const PokerChoices& choices, bool firstRound) {
    choices_ = choices;
    result = kNone;
    // Call or check: the call's amount when something is to be called.
    const std::string call =
        choices.toCall > 0 ? TableText(487) + " " + PokerDollars(choices.toCall) : TableText(484);
    // Raise or bet: its cost over the call when it may be made.
    std::string raise = choices.toCall > 0 || firstRound ? TableText(488) : TableText(485);
    // This is the same condition that enables the button below, so a cost is shown only on a
    // button that can be pressed.
    if (choices.raise || choices.bet) raise += " " + PokerDollars(choices.betSize);
    buttons[0]->SetText(("&" + call).c_str());
    buttons[1]->SetText(("&" + raise).c_str());
    buttons[2]->SetText(("&" + TableText(486)).c_str());
    buttons[0]->Enable();
    buttons[2]->Enable();
    if (choices.raise || choices.bet)
        buttons[1]->Enable();
    else
        buttons[1]->Disable();
}

void PokerPlayDialog::Show(qorScript* cue) {
    cue_ = cue;
    for (PokerDialogButton* b : buttons)
        if (b) b->Show();
}

void PokerPlayDialog::Hide() {
    for (PokerDialogButton* b : buttons)
        if (b) b->Hide();
}

void PokerPlayDialog::Chosen(int32_t choice) {
    // The first answer stands until Update clears it. The first button speaks for all three here,
    // since Show and Hide treat them together.
    if (!buttons[0] || buttons[0]->IsHidden() || result != kNone) return;
    result = choice;
    Hide();
    if (qorScript* script = cue_.Get()) script->SetTicks(0);
    cue_.Reset();
}

// Reads the choices kept by the last Update. A bet is tried before a raise, and when neither is
// allowed the answer becomes a check or a call. kNone reaches the default and gives a fold, so the
// caller must test for it first.
int PokerPlayDialog::ActionOf(int32_t answer) const {
    switch (answer) {
    case kCallCheck: return choices_.check ? PokerAction::kCheck : PokerAction::kCall;
    case kRaiseOpen:
        if (choices_.bet) return PokerAction::kBet;
        if (choices_.raise) return PokerAction::kRaise;
        return choices_.check ? PokerAction::kCheck : PokerAction::kCall;
    default: return PokerAction::kFold;
    }
}

// ---------------------------------------------------------------------------------------
// Ante

void PokerAnteDialog::Make(int32_t x, int32_t y, bool tournament) {
    ante = MakePokerButton(this, kAnte, tournament ? kTournamentView : kView, x, y,
                           "&" + TableText(481));
    // At a tournament table noAnte stays null, which is why Show and Hide test each pointer.
    if (!tournament)
        noAnte = MakePokerButton(this, kNoAnte, kView, x + 237, y, "&" + TableText(482));
}

void PokerAnteDialog::Show(qorScript* cue) {
    cue_ = cue;
    // Show clears the old answer itself here, where the play dialog leaves that to Update.
    result = kNone;
    for (PokerDialogButton* b : {ante, noAnte})
        if (b) {
            b->Show();
            b->Enable();
        }
}

void PokerAnteDialog::Hide() {
    for (PokerDialogButton* b : {ante, noAnte})
        if (b) b->Hide();
}

bool PokerAnteDialog::IsShown() const { return ante && !ante->IsHidden(); }

void PokerAnteDialog::Chosen(int32_t choice) {
    if (!IsShown()) return;
    result = choice;
    Hide();
    if (qorScript* script = cue_.Get()) script->SetTicks(0);
    cue_.Reset();
}

// ---------------------------------------------------------------------------------------
// Discard

void PokerDiscardDialog::Make(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    panel = new qorView();
    panel->SetView(kPanelView);
    panel->MoveTo(x, y);
    panel->Init();
    // The panel takes 549, its texts and buttons 550 and the marks 551, so each layer has its own
    // priority.
    panel->SetPriority(kDialogPriority - 1);
    panel->Hide();
    title = MakePanelText(x + 5, y + 6, 346, 24, kButtonFont, kDialogPriority);
    title->SetText(TableText(437).c_str());
    for (int k = 0; k < 5; ++k) {
        // Choice k + 1 belongs to flags[k], and the key is the same digit: the third card has
        // choice 3 and key '3'. The face set here only fills the place until Show sets the real
        // one.
        cards[k] = MakePokerButton(this, k + 1, kCardFaceViewBase, x + kCardX[k], y + kCardY, "");
        cards[k]->hotKeys[0] = static_cast<char>('1' + k);
        labels[k] = MakePanelText(x + kCardX[k] - 2, y + kLabelY, 55, 25, 66, kDialogPriority);
        marks[k] = new qorView();
        marks[k]->SetView(kMarkView);
        marks[k]->MoveTo(x + kCardX[k] + 15, y + kCardY - 14);
        marks[k]->Init();
        marks[k]->SetPriority(kDialogPriority + 1);
        marks[k]->Hide();
    }
    ok = MakePokerButton(this, kOk, kOkView, x + 103, y + 152,
                         "&" + std::string(MessageKey(0, 27, 1, 435, 4).GetText()));
}

// Label and mark are both worked out from flags[k], so a change to a flag has to be followed by
// this call to keep the two in step with it.
void PokerDiscardDialog::ShowFlag(int k) {
    labels[k]->SetText(TableText(flags[k] ? 480 : 479).c_str());
    if (flags[k])
        marks[k]->Show();
    else
        marks[k]->Hide();
}

void PokerDiscardDialog::Show(const std::vector<Card*>& held, qorScript* cue) {
    if (!panel) return;
    cue_ = cue;
    // The value stays true after OK for the script to read; left uncleared, it would confirm the
    // next draw before the player had chosen.
    confirmed_ = false;
    panel->Show();
    title->Show();
    for (int k = 0; k < 5; ++k) {
        flags[k] = false;
        // A place beyond the end of the hand, or one holding a null card, shows the base face, so
        // a short hand is never read past its end.
        const int32_t view = k < static_cast<int>(held.size()) && held[k] ? held[k]->GetViewNumber()
                                                                          : kCardFaceViewBase;
        cards[k]->SetView(view);
        cards[k]->MoveTo(x_ + kCardX[k], y_ + kCardY);
        cards[k]->Show();
        cards[k]->Enable();
        labels[k]->Show();
        ShowFlag(k);
    }
    ok->Show();
    ok->Enable();
    shown_ = true;
}

void PokerDiscardDialog::Hide() {
    if (!panel) return;
    panel->Hide();
    title->Hide();
    for (int k = 0; k < 5; ++k) {
        cards[k]->Hide();
        labels[k]->Hide();
        marks[k]->Hide();
    }
    ok->Hide();
    shown_ = false;
}

void PokerDiscardDialog::Chosen(int32_t choice) {
    if (!shown_) return;
    // A card press only flips its flag and leaves the dialog open without cueing the script.
    // Pressing the second card twice sets flags[1] and clears it again.
    if (choice >= 1 && choice <= 5) {
        flags[choice - 1] = !flags[choice - 1];
        ShowFlag(choice - 1);
        return;
    }
    if (choice != kOk) return;
    // Hide leaves this and the flags alone, so the script can still copy them when it wakes.
    confirmed_ = true;
    Hide();
    if (qorScript* script = cue_.Get()) script->SetTicks(0);
    cue_.Reset();
}

// ---------------------------------------------------------------------------------------
// The end of a tournament

void PokerTournamentDialog::Show(const std::string& winner, int place, double prize) {
    // The controls are made once and used again by later calls. Hide may run before that, so it
    // tests every pointer.
    if (!panel) {
        panel = new qorView();
        panel->SetView(kPanelView);
        panel->MoveTo(226, 200);
        panel->Init();
        panel->SetPriority(600);
        texts[0] = MakePanelText(236, 215, 260, 24, 68, 601);
        texts[1] = MakePanelText(240, 280, 252, 40, 68, 601);
        texts[2] = MakePanelText(240, 330, 252, 24, 66, 601);
        texts[3] = MakePanelText(240, 360, 252, 24, 66, 601);
        hide = MakePokerButton(this, 1, kButtonView, 337, 409,
                               MessageKey(0, 27, 1, 435, 4).GetText() + std::string(" "));
        hide->SetPriority(601);
    }
    texts[0]->SetText(MessageKey(400, 100, 1, 435, 1).GetText());
    // The font follows the length of the name: up to 17 characters use 68, 18 to 21 use 67 and
    // longer names use 66.
    const int32_t nameFont = winner.size() > 21 ? 66 : winner.size() > 17 ? 67 : 68;
    texts[1]->SetFont(nameFont);
    texts[1]->SetText(winner.c_str());
    // Place n takes message n + 1, so places 1 to 5 use messages 2 to 6. A place of 6 would pick
    // message 7, the prize pattern.
    texts[2]->SetText(MessageKey(400, 100, 1, 435, static_cast<uint16_t>(place + 1)).GetText());
    // The cast drops any fraction: 1250.75 is shown as "$1,250", while shownPrize keeps the full
    // value.
    texts[3]->SetText(FillPattern(MessageKey(400, 100, 1, 435, 7).GetText(),
                                  {PokerDollars(static_cast<int32_t>(prize))})
                          .c_str());
    shownPlace = place;
    shownPrize = prize;
    panel->Show();
    for (qorText* t : texts) t->Show();
    hide->Show();
    hide->Enable();
    shown_ = true;
}

void PokerTournamentDialog::Hide() {
    if (panel) panel->Hide();
    for (qorText* t : texts)
        if (t) t->Hide();
    if (hide) hide->Hide();
    shown_ = false;
}

// There is no script to cue: the button only takes the panel away.
void PokerTournamentDialog::Chosen(int32_t) { Hide(); }
