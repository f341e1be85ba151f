/*
 * Runs a blackjack table as a room: it builds the seats, shoe, chips and dialogs, turns clicks
 * into messages and files arriving ones in the mailbox that the scripts read. A click does not
 * change a hand directly; its message comes back as a local copy through HandleNetMsg, so play off
 * line and in a session takes the same path. Init reads the limits, builds the table and seats the
 * players before it installs the script, which plays the entrance, waits for a shoe and goes on to
 * the round states. In a session CheckMoney holds the script until the seats' records agree.
 */
#include "tablegames/blackjack/roombj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/motion.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/plane.h"
#include "engine/scene/view.h"
#include "engine/widgets/text.h"
#include "online/textpattern.h"
#include "tablegames/blackjack/messages.h"
#include "tablegames/cards/card.h"
#include "tablegames/cards/lebytes.h"
#include "tablegames/common/tablehelpers.h"
#include "world/casino.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/roomtable.h"

using namespace blackjack;

namespace {

// The room built last. The destructor clears the pointer only while it still names the dying room,
// so a room made before the old one is gone keeps its place.
RoomBJ* g_room = nullptr;
// The insurance question now open, or null. The room does not store the box itself, so its
// destructor disposes of an open one through this pointer.
InsuranceDialog* g_insurance = nullptr;

qorGame* Game() { return qorGame::Instance(); }

const GameSettingsValues& Settings() { return tables::Settings(); }

// The message to every player, with the local copy.
template <size_t N>
void SendAll(const uint8_t (&bytes)[N]) {
    // N comes from the array's type, so the length sent is the record's own. Without a game
    // nothing goes out and no local copy comes back either.
    if (qorGame* game = Game()) game->SendToAll(bytes, static_cast<uint32_t>(N), true);
}

// The seats' money texts: (199, 202, 148) over (164, 99, 0).
constexpr uint32_t kMoneyColour = 0xC7CA94;
constexpr uint32_t kMoneySecond = 0xA46300;
constexpr int32_t kMoneyFont = 51;
constexpr int32_t kMoneyWidth = 200;

// A view of the table's plane, hidden.
qorView* MakeTableView(int32_t view, int32_t x, int32_t y, int32_t priority) {
    // The caller keeps the pointer and has to dispose of the view; the room does so for its own in
    // the destructor.
    auto* v = new qorView();
    v->SetView(view);
    v->MoveTo(x, y);
    v->Init();
    v->SetPriority(priority);
    v->Hide();
    return v;
}

// Sets the state a script runs at its next cue without running it now.
void SetNextState(qorScript& script, int32_t state) { script.qorScript::ChangeState(state - 1); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The bet spot, the play dialog and the insurance question

void BJBetTrigger::Triggered() {
    if (room_) room_->BetSpotTriggered();
}

// The index is read and the dialog shut before the message goes out, so a second click finds its
// button disabled and cannot send another action for the same decision. A negative index goes out
// as hand 0.
void PlayButton::ClickLeft() {
    if (!IsEnabled() || !dialog_) return;
    const int32_t hand = dialog_->handIndex;
    dialog_->Disable();
    uint8_t bytes[kActionBytes];
    EncodeAction(action_, hand < 0 ? 0 : hand, bytes);
    SendAll(bytes);
}

BJActionDialog::BJActionDialog(RoomBJ* room) : ViewGroup(false, 0), room_(room) {}

void BJActionDialog::MakeButtons() {
    Layout(0);
    SetRect(37, 450, 515, 474);
    // The labels' order on the strip: HIT, STAND, DOUBLE, SPLIT, SURRENDER; their texts
    // are the message's seqs 2, 1, 3, 4, 5.
    struct Place {
        int32_t action, seq;
    };
    // Strip order and text order differ: the second button is action 2, stand, with text seq 1,
    // and stands one kButtonStep from the left.
    static constexpr Place kPlaces[5] = {{1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 5}};
    for (int32_t i = 0; i < 5; ++i) {
        auto* button = new PlayButton(this, kPlaces[i].action);
        button->SetView(kButtonView);
        for (int32_t& f : button->fonts) f = 66;
        const uint8_t colours[4][3] = {
            {255, 255, 255}, {255, 240, 160}, {130, 130, 130}, {255, 255, 255}};
        std::memcpy(button->labelColors, colours, sizeof colours);
        button->SetText(
            MessageKey(RoomBJ::kRoomNumber, 27, 1, 436, static_cast<uint8_t>(kPlaces[i].seq))
                .GetText());
        button->MoveTo(kButtonStep * i, 0);
        AddView(button, true);
        button->Disable();
        // Stored by action, not by place on the strip, so ButtonOf can index with action - 1.
        buttons_[kPlaces[i].action - 1] = button;
    }
}

PlayButton* BJActionDialog::ButtonOf(int32_t action) const {
    return action >= 1 && action <= 5 ? buttons_[action - 1] : nullptr;
}

void BJActionDialog::Allow(const bool buttons[5]) {
    // The flags in the order hit, stand, split, double, surrender.
    static constexpr int32_t kActionOf[5] = {1, 2, 4, 3, 5};
    for (int32_t i = 0; i < 5; ++i) {
        PlayButton* button = ButtonOf(kActionOf[i]);
        if (!button) continue;
        if (buttons[i])
            button->Enable();
        else
            button->Disable();
    }
}

// The betting pile gives way to the buttons while they are up; Disable brings it back.
void BJActionDialog::Enable() {
    if (room_ && room_->Pile()) room_->Pile()->Hide();
    ViewGroup::Enable();
}

void BJActionDialog::Disable() {
    for (PlayButton* button : buttons_)
        if (button) button->Disable();
    // The null test matters here: BuildTable disables the dialog before it has made the chips.
    if (room_ && room_->Pile()) room_->Pile()->Show();
    ViewGroup::Disable();
}

InsuranceDialog::InsuranceDialog() : ViewGroup(true, 0) {
    // At most one question is current. A second box retires the first, whose destructor then sees
    // that the pointer names another box and leaves it alone.
    if (g_insurance) DisposeLater(g_insurance);
    g_insurance = this;
}

InsuranceDialog::~InsuranceDialog() {
    if (g_insurance == this) g_insurance = nullptr;
}

void InsuranceDialog::Setup() {
    Layout(8);
    SetMessage(MessageKey(RoomBJ::kRoomNumber, 27, 1, 435, 1).GetText());
}

// The answer travels as a message and reaches insuranceAnswers through the mailbox. The pointer is
// cleared at once because disposal comes later, and until then nobody should reach a box that has
// been answered.
void InsuranceDialog::OnYes() {
    uint8_t bytes[kActionBytes];
    EncodeInsurance(true, bytes);
    SendAll(bytes);
    if (g_insurance == this) g_insurance = nullptr;
    DisposeLater(this);
}

void InsuranceDialog::OnNo() {
    uint8_t bytes[kActionBytes];
    EncodeInsurance(false, bytes);
    SendAll(bytes);
    if (g_insurance == this) g_insurance = nullptr;
    DisposeLater(this);
}

// ---------------------------------------------------------------------------------------
// The room

RoomBJ* RoomBJ::Current() { return g_room; }

// BeginBusy is paired with an EndBusy elsewhere: in Init when no table is built, otherwise in
// state 3 of the table script, once the table is on show.
RoomBJ::RoomBJ() {
    ResetRecords();
    if (qorGame* game = Game()) {
        game->SetWindowTitle(MessageKey(0, 29, 2, 1, 1).GetText());
        game->BeginBusy();
    }
    onlineOnly = false;
    SetPic(kPicture);
    g_room = this;
    mode_ = 0;
    gateOpen = false;
}

// The order protects pointers. The script goes first because it works on the table, the counting
// table is cleared before the shoe is freed, and the hands go before the shoe whose cards they
// list and before the characters they point to.
RoomBJ::~RoomBJ() {
    if (qorGame* game = Game()) {
        game->SetWindowTitle(nullptr);
        if (game->effectSound) game->effectSound->Stop(false);
    }
    SetScript(nullptr);
    if (g_insurance) {
        DisposeLater(g_insurance);
        g_insurance = nullptr;
    }
    SetCountingTable(nullptr);
    current_ = nullptr;
    for (auto& seat : seats_) seat.reset();
    dealerHand_.reset();
    shoe_.reset();
    for (auto& character : characters_) character.reset();
    dealer_.reset();
    DisposeOwned(turnMarker_);
    for (qorView*& view : tableViews_) DisposeOwned(view);
    for (qorText*& text : seatMoney_) DisposeOwned(text);
    DisposeOwned(betSpot_);
    DisposeOwned(roundView_);
    DisposeOwned(roundText_);
    DisposeOwned(resultView_);
    for (qorText*& text : resultTexts_) DisposeOwned(text);
    DisposeOwned(resultButton_);
    if (g_room == this) g_room = nullptr;
}

int32_t RoomBJ::ScriptState() const {
    qorScript* script = Script();
    return script ? script->State() : -1;
}

// Null when no script is installed or when the room runs a script of another kind, so callers have
// to test it.
RoomBJScript* RoomBJ::RoundScript() const { return dynamic_cast<RoomBJScript*>(Script()); }

qorPlane* RoomBJ::TablePlane() const { return const_cast<RoomBJ*>(this)->RoomPlane(); }

Hand* RoomBJ::SeatHand(int32_t seat) const {
    return seat >= 0 && seat < kTableSeats ? seats_[seat].get() : nullptr;
}

BlackjackCharacter* RoomBJ::SeatCharacter(int32_t seat) const {
    return seat >= 0 && seat < kTableSeats ? characters_[seat].get() : nullptr;
}

InsuranceDialog* RoomBJ::Insurance() const { return g_insurance; }

qorText* RoomBJ::SeatMoneyText(int32_t seat) const {
    return seat >= 0 && seat < kTableSeats ? seatMoney_[seat] : nullptr;
}

int32_t RoomBJ::GameSpeed() const { return Settings().gameSpeed; }

int32_t RoomBJ::TrueCount() const { return shoe_ ? shoe_->Counts().trueCount : 0; }

// The amount may be negative: with a cash of 30, adding -50 saves 0.
void RoomBJ::AddToCash(double amount) {
    const double cash = PlayerCash::Amount() + amount;
    PlayerCash::SetAmount(cash < 0 ? 0 : cash);
    PlayerCash::Save(false);
}

// The turn runs as a sub-script of the round, so its tick count is what has to be shortened. When
// no turn is running this does nothing.
void RoomBJ::EndTurnSoon() {
    if (RoomBJScript* script = RoundScript())
        if (qorScript* turn = script->SubScript()) turn->SetTicks(1);
}

// In a session the seats are turned so that the local one lands at the bottom: for local player 1,
// seat 1 gives position 4 and seat 2 gives (2 - 1 + 4) % 5 = 0. Off line a seat is its own
// position.
int32_t RoomBJ::PositionOf(int32_t seat) const {
    return inSession ? DisplayPosition(localNumber_, seat) : seat;
}

// Off line the local player is number 0 but sits at seat 4, so the sender's number cannot serve as
// a seat there.
int32_t RoomBJ::SeatOfSender(int32_t sender) const { return inSession ? sender : localSeat_; }

// The lowest seat number stands for the oldest player. A seat whose player has left is passed
// over, so the duty of sending the shoe moves on at once, although the seat itself still plays.
int32_t RoomBJ::OldestSeated() const {
    for (int32_t s = 0; s < kTableSeats; ++s)
        if (characters_[s] && seats_[s] && seats_[s]->seatKind != kSeatEmpty &&
            !seats_[s]->playerLeft)
            return s;
    return -1;
}

// Seats whose players have left still count until ReleaseLeftSeats frees them. The tables compare
// this number in their records, so it must not drop earlier.
int32_t RoomBJ::OccupiedSeats() const {
    int32_t n = 0;
    for (const auto& seat : seats_)
        if (seat && seat->seatKind != kSeatEmpty) ++n;
    return n;
}

int32_t RoomBJ::LocalPlayersSeated() const {
    int32_t n = 0;
    for (const auto& seat : seats_)
        if (seat && seat->seatKind == kSeatLocalHuman) ++n;
    return n;
}

void RoomBJ::Init() {
    netHeadRoom::Init();
    qorGame* g = Game();
    if (g && g->musicSound) g->musicSound->PlayMusic(kMusic, 1.0f, 32000);
    struct Figure {
        int32_t view, x, y;
    };
    static constexpr Figure kFigures[5] = {
        {20, 133, 59}, {21, 476, 340}, {22, 60, 321}, {23, 456, 148}, {24, 460, 129}};
    for (int32_t i = 0; i < 5; ++i)
        ambient[i] =
            MakeAmbientActor(kFigures[i].view, kFigures[i].x, kFigures[i].y, 0, 6, 8, 30, 120);
    const int32_t from = g ? g->previousRoom : -1;
    exitArea = new NavFeature(2, from == 150 || from == 451 ? from : 150, 400, 600, 640, 480);
    exitArea->SetPriority(600);
    gameWasRunning = g && g->WasGameRunning();
    // Without a session this stops with the figures and the exit: no hands, shoe or script exist.
    // Methods that a message can reach in that state, such as OldestSeated and HandleNetMsg,
    // therefore test the seats for null.
    if (online && !inSession) {
        if (g) g->EndBusy();
        return;
    }
    // In a session number and seat are the same. Off line they differ, 0 and 4, which leaves seats
    // 0 to 3 to the computer players.
    if (inSession && g) {
        localNumber_ = g->GetMyPlayerNumber();
        localSeat_ = localNumber_;
    } else {
        localNumber_ = 0;
        localSeat_ = 4;
    }
    // The order is fixed: the limits decide between tournament and ordinary table, BuildTable
    // needs that for the chips and texts, and SeatPlayers needs the hands and, in a tournament,
    // the bankroll's value.
    CopyLimits();
    ParseTableLimits();
    BuildTable();
    SeatPlayers();
    MinMax* box = tables::MakeLimitsBox(tables::Currency(limits_.minimum, false),
                                        tables::Currency(limits_.maximum, false), 550, 290);
    if (box) box->Disable();
    auto* script = new RoomBJTableScript(this);
    script->skipEntrance = gameWasRunning;
    SetScript(script);
}

void RoomBJ::CopyLimits() {
    qorGame* g = Game();
    // In a session the text is left as it stands, and ParseTableLimits reads what is already
    // there.
    if (!g || inSession) return;
    const char* text = TableLimitsText(g->roomParams[3]);
    std::snprintf(g->gameTypeText, sizeof g->gameTypeText, "%.256s", text ? text : "");
}

bool RoomBJ::ParseTableLimits() {
    qorGame* g = Game();
    TableLimits read;
    // A text that does not read keeps the table's first limits (the first table's).
    if (!g || !ParseLimits(g->gameTypeText, read)) ParseLimits(TableLimitsText(0), read);
    limits_ = read;
    mode_ = limits_.mode != 0 ? 2 : 0;
    if (mode_) prizes_.Overwrite(limits_.prizes);
    round_ = 1;
    // roomParams[3] chose the limits text in CopyLimits and in a tournament now takes the
    // bankroll. CopyLimits must therefore run before this, not after, or it would take the
    // bankroll for a table index.
    if (g) {
        g->roomParams[0] = limits_.minimum;
        g->roomParams[1] = limits_.maximum;
        g->roomParams[2] = mode_ ? 1 : 0;
        if (mode_) g->roomParams[3] = limits_.bankroll;
    }
    return true;
}

// The dealer's voice is the one local setting that enters the session rules, so differing settings
// on the players' machines do not give them different rules.
void RoomBJ::SetOnlineRules() {
    if (mode_ == 1) mode_ = 0;
    rules_ = OnlineRules(Settings().dealerVoice);
}

void RoomBJ::CopyRules() {
    const TableRules next = RulesFromSettings(Settings());
    // Compared before rules_ is overwritten, or the change of decks would be lost. During
    // BuildTable there is no shoe yet, so the first call neither shuffles nor plays the sound.
    const bool rebuild = shoe_ && next.decks != rules_.decks;
    rules_ = next;
    if (rebuild) {
        PlayTableEffect(kShuffleSound);
        shoe_->Build(rules_.decks);
    }
}

void RoomBJ::BuildTable() {
    dealer_ = std::make_unique<Dealer>();
    // The rules come before the shoe, which is made with their number of decks.
    if (inSession)
        SetOnlineRules();
    else
        CopyRules();
    shoe_ = std::make_unique<BJDeckHolder>(rules_.decks);
    shoe_->SetTable(this);
    SetCountingTable(shoe_.get());
    tableViews_[0] = MakeTableView(kTableView, 0, 160, 20);
    tableViews_[1] = MakeTableView(kRailView, 21, 418, 21);
    dialog_ = new BJActionDialog(this);
    dialog_->MakeButtons();
    dialog_->Disable();
    // A tournament player starts with the entry sum in chips, or with none when the cash cannot
    // cover it: for an entry of 1000, a cash of 400 gives 0 chips. PayTournamentEntry applies the
    // same comparison when it takes the money.
    const double cash = PlayerCash::Amount();
    BankrollLayout layout{
        RoomPlane(),
        {42, 425, 277, 446},
        279,
        508,
        {42, 453, 508, 473},
        InTournament() ? (cash >= limits_.bankroll ? limits_.bankroll : 0) : cash};
    layout.CreateChipGroups();
    bankroll_ = layout.bankroll;
    pile_ = layout.pile;
    bankroll_->SetPriority(50);
    pile_->SetPriority(51);
    // Chips, bet spot and table views stay hidden until the entrance is over; ShowAtTable brings
    // out the chips and views, and AskLocalBet the spot.
    bankroll_->Hide();
    pile_->Hide();
    betSpot_ = new BJBetTrigger(this, 305, 283, 458, 349);
    betSpot_->Init();
    betSpot_->Hide();
    dealerHand_ = std::make_unique<Hand>(kDealerSeat, this);
    dealerHand_->SetSeatKind(kSeatDealer);
    dealerHand_->SetPosition(42, 266);
    static constexpr int32_t kMoneyPlaces[kTableSeats][2] = {
        {86, 234}, {240, 228}, {383, 230}, {541, 243}, {375, 347}};
    // All five seats get a hand and a money text even when nobody sits there. An empty seat is
    // told by its kind, so code that runs after this can use seats_ without null tests.
    for (int32_t s = 0; s < kTableSeats; ++s) {
        seats_[s] = std::make_unique<Hand>(s, this);
        seats_[s]->SetSeatKind(kSeatEmpty);
        auto* text = new qorText();
        text->SetPlane(RoomPlane());
        text->SetFont(kMoneyFont);
        text->SetWidth(kMoneyWidth);
        text->SetTextColor(kMoneyColour);
        text->SetBackgroundColor(kMoneySecond);
        text->style.backgroundIndex = 1;
        text->MoveTo(kMoneyPlaces[s][0], kMoneyPlaces[s][1]);
        text->Init();
        text->SetPriority(500);
        text->Hide();
        seatMoney_[s] = text;
    }
    if (InTournament()) MakeTournamentTexts();
    turnMarker_ = MakeTableView(kUpperMarker, 0, 0, 23);
}

// The room owns the character and the hand holds a plain pointer to it. The old character is
// destroyed by the last assignment, after the hand has been given the new one, so the hand does
// not keep a pointer to freed memory.
void RoomBJ::SeatCharacterAt(int32_t seat, int32_t kind, double money, int32_t position) {
    auto character = std::make_unique<BlackjackCharacter>();
    character->SetSeatMoney(money);
    Hand& hand = *seats_[seat];
    hand.SetSeatKind(kind);
    character->seat = seat;
    hand.SetCharacter(character.get());
    const SeatPlace place = SeatLayout(position);
    hand.SetSeatRect(place.handX, place.handY, place.markerX, place.markerY);
    characters_[seat] = std::move(character);
}

void RoomBJ::SeatPlayers() {
    qorGame* g = Game();
    if (inSession && g) {
        // The players already in the session take the same path as later joiners. No seat is
        // filled yet, so the oldest is -1 and no single shoe goes out here; the end of this method
        // sees to the shoe.
        const GrowableArray<int32_t> list = g->GetSessionPlayers();
        for (int32_t i = 0; i < list.Count(); ++i) joining.push_back(list.At(i, -1));
        AddJoiningPlayers();
    } else {
        const double cash = PlayerCash::Amount();
        for (int32_t s = 0; s < 4; ++s) {
            // A computer player gets half the cash plus a random part below the whole: with a cash
            // of 1000, from 500 to 1499. The max keeps a negative cash from being converted to an
            // unsigned number, which C++ leaves undefined.
            const double money =
                InTournament()
                    ? limits_.bankroll
                    : SceneRandom().Next(static_cast<uint32_t>(std::max(0.0, cash))) + 0.5 * cash;
            SeatCharacterAt(s, kSeatComputer, money, s);
            BlackjackCharacter* c = characters_[s].get();
            c->strategyKind = SceneRandom().Range(1, 3);
            c->head = s;
        }
        SeatCharacterAt(4, kSeatLocalHuman, InTournament() ? bankroll_->GetValue() : cash, 4);
    }
    // A newcomer to a running game asks for the shoe with a join message, while at a new table the
    // head player sends it. That shoe also comes back to the sender as a local copy, which opens
    // its own gate.
    if (gameWasRunning) {
        uint8_t bytes[4];
        EncodeJoin(bytes);
        if (g) g->SendToAll(bytes, 4, false);
    } else if (!g || g->AmIHeadPlayer()) {
        SendShoe(-1);
    }
}

// A sum of 0 or more in another seat's record shows that its table has seated the joiner, since an
// empty place is sent as -1. The local record and the joiner's own are no evidence and are
// skipped.
bool RoomBJ::SeatedByAnother(int32_t joiner) const {
    for (int32_t s = 0; s < kTableSeats; ++s)
        if (s != localSeat_ && s != joiner && seats_[s]->seatKind != kSeatEmpty &&
            records[s].money[joiner] >= 0)
            return true;
    return false;
}

void RoomBJ::AddJoiningPlayers(bool checkWaiting) {
    // Taken before anyone is seated, because joiners may have lower numbers. If local player 2 is
    // the oldest and 0 and 1 join, asking again after seating 0 would name 0 as the oldest, and 1
    // would get no shoe from here.
    const int32_t oldest = OldestSeated();
    std::vector<int32_t> later;
    for (int32_t b : joining) {
        if (b < 0 || b >= kTableSeats) continue;  // no seat for that number
        // A check that is waiting sent its record without the joiner, and the other
        // tables may have passed their checks on it and gone on into the round, waiting
        // for this one's bets: seating him now would have this table wait for records
        // that count him, for ever. So it seats him only once another player has (whose
        // own check then waits for this table to count him too), and otherwise at the
        // next check, as the others do.
        if (checkWaiting && b != localNumber_ && !SeatedByAnother(b)) {
            later.push_back(b);
            continue;
        }
        DebugTrace(DebugPrintf("Adding player %d (oldest = %d)\n", b, oldest));
        if (b == localNumber_) {
            SeatCharacterAt(b, kSeatLocalHuman, PlayerCash::Amount(), PositionOf(b));
        } else {
            // A joiner gets the shoe from the oldest player at the table alone.
            if (localNumber_ == oldest) SendShoe(b);
            // The joiner's money is unknown here and starts at 0; CheckMoney fills it in from the
            // player's own record.
            SeatCharacterAt(b, kSeatRemoteHuman, 0, PositionOf(b));
        }
        characters_[b]->seat = b;
        seats_[b]->betAsked = 0;
        ClearSeat(b);
    }
    // What remains are the joiners put off until the next check. Those seated and those without a
    // possible seat are gone from the queue.
    joining = std::move(later);
}

// A negative player number sends the shoe to everyone, this table included, so it loads the same
// state as the others; a number of 0 or more sends it to that player alone.
void RoomBJ::SendShoe(int32_t player) {
    qorGame* g = Game();
    if (!g || !shoe_) return;
    ShoeState state;
    shoe_->SaveState(state);
    uint8_t bytes[kShoeMessageBytes];
    EncodeShoeMessage(state, bytes);
    if (player < 0)
        g->SendToAll(bytes, kShoeMessageBytes, true);
    else
        g->SendToPlayer(player, bytes, kShoeMessageBytes);
}

void RoomBJ::ShowAtTable() {
    // Two of the five figures are removed when the table comes into view; the other three stay.
    for (int32_t i : {0, 1}) DisposeOwned(ambient[i]);
    if (qorGame* g = Game(); g && g->minMaxDialog) g->minMaxDialog->Enable();
    for (qorView* view : tableViews_)
        if (view) view->Show();
    if (bankroll_) bankroll_->Show();
    if (pile_) pile_->Show();
}

void RoomBJ::ShowTurnMarker(Hand* hand, bool show) {
    if (!turnMarker_) return;
    if (!show || !hand) {
        turnMarker_->Hide();
        return;
    }
    // A split hand uses the marker place of the seat it came from. The dealer's hand has no
    // character and falls back on its own position.
    const SeatPlayer* player = hand->SeatHand()->Character();
    const int32_t mx = player ? player->markerX : hand->X();
    const int32_t my = player ? player->markerY : hand->Y();
    // The height picks the picture: the leftmost seat's marker at y 188 gets the upper one, the
    // bottom seat's at 272 the lower one.
    turnMarker_->SetView(my <= 250 ? kUpperMarker : kLowerMarker);
    turnMarker_->MoveTo(mx, my);
    turnMarker_->Show();
}

void RoomBJ::Speak(int32_t module, int32_t cond, int32_t seq) {
    const MessageKey key(static_cast<uint16_t>(module), 1, 1, static_cast<uint16_t>(cond),
                         static_cast<uint8_t>(seq));
    tables::PlaySpeech(tables::EffectSound(), key, 1.0f, 30000);
}

void RoomBJ::BetSpotTriggered() {
    if (!pile_) return;
    // The limits themselves are allowed bets. With a minimum above 0 an empty pile is refused
    // here, although the mailbox would accept a bet of 0.
    const double v = pile_->GetValue();
    if (v < limits_.minimum || v > limits_.maximum) {
        int32_t n = 0;
        // Draws again until the line differs from the last one. lastLine_ is shared with the
        // waiting lines of the table script, so it may hold a number up to 13, which simply
        // matches nothing here.
        do {
            n = SceneRandom().Range(1, 5);
        } while (n == lastLine_);
        lastLine_ = n;
        const int32_t cond = v < limits_.minimum ? 309 : 308;
        if (n <= 3)
            Speak(kRoomNumber, cond, n);
        else
            Speak(500, cond, n - 3);
        return;
    }
    // Hidden before the bet is sent, so that another click cannot send a second bet in the same
    // round.
    if (betSpot_) betSpot_->Hide();
    uint8_t bytes[kBetBytes];
    EncodeBet(v, bytes);
    SendAll(bytes);
}

void RoomBJ::AskLocalBet() {
    if (betSpot_) betSpot_->Show();
}

// The hand is turned up first so that the player can see the cards while deciding. The call
// returns at once, and the answer arrives later through the mailbox.
void RoomBJ::OfferInsurance(Hand* hand) {
    if (hand) hand->RevealCards();
    auto* box = new InsuranceDialog();
    box->Setup();
    box->MoveTo((640 - box->Width()) / 2, 50);
    box->Enable();
}

void RoomBJ::OpenActionDialog(const bool buttons[5], int32_t handIndex) {
    if (!dialog_) return;
    dialog_->handIndex = handIndex;
    // Allow comes after Enable so that the flags have the last word on which buttons can be
    // clicked.
    dialog_->Enable();
    dialog_->Allow(buttons);
}

void RoomBJ::CloseActionDialog() {
    if (dialog_) dialog_->Disable();
}

void RoomBJ::DisableActions() {
    if (dialog_) dialog_->Disable();
}

// Stands without a click, through the same message a button would send, so the other tables cannot
// tell the difference and stay in step.
void RoomBJ::SendStand(int32_t handIndex) {
    uint8_t bytes[kActionBytes];
    EncodeAction(2, handIndex < 0 ? 0 : handIndex, bytes);
    SendAll(bytes);
}

void RoomBJ::SendInsuranceAnswer(bool yes) {
    uint8_t bytes[kActionBytes];
    EncodeInsurance(yes, bytes);
    SendAll(bytes);
}

// The cue is the script waiting for the speech to end. With no dealer to speak, 0 ticks release it
// at once; without that the script would have nothing to wake it.
void RoomBJ::DealerSay(qorScript* cue, int32_t line) {
    if (dealer_)
        dealer_->Say(cue, line);
    else if (cue)
        cue->SetTicks(0);
}

void RoomBJ::DealerInsuranceReply(qorScript* cue, bool taken) {
    if (!dealer_) {
        if (cue) cue->SetTicks(0);
        return;
    }
    if (taken)
        dealer_->SayInsuranceTaken(cue);
    else
        dealer_->SayInsuranceDeclined(cue);
}

// False means another box is in the way and nothing was opened, so the caller can try again.
bool RoomBJ::ShowLowMoneyBox(bool session) {
    if (tables::InfoBoxOpen()) return false;
    tables::OpenLowMoneyBox(session, tables::EffectSound());
    return true;
}

// A seat counts in the total by its kind alone, while its sum also needs a character. Without one
// it goes out as -1, like an empty seat.
SeatRecord RoomBJ::OwnRecord() const {
    SeatRecord mine;
    mine.occupied = OccupiedSeats();
    for (int32_t s = 0; s < kTableSeats; ++s)
        mine.money[s] = seats_[s]->seatKind != kSeatEmpty && characters_[s]
                            ? characters_[s]->SeatMoney()
                            : -1.0;
    return mine;
}

void RoomBJ::ReleaseLeftSeats() {
    // A table that had not heard of the leave yet may have passed this check with the
    // seat, on the player's own record of it; it did so only when that record matched.
    // So a seat whose player left stays for one more round (betting what he sent, if
    // anything) exactly when his last record matches this table's, and is freed
    // otherwise. His money is his own record's, as the check below takes it. Freeing one
    // changes the count, so the rest are looked at again.
    for (int32_t s = 0; s < kTableSeats; ++s)
        if (seats_[s]->seatKind != kSeatEmpty && seats_[s]->playerLeft && characters_[s] &&
            records[s].money[s] >= 0)
            characters_[s]->SetSeatMoney(records[s].money[s]);
    for (bool freed = true; freed;) {
        freed = false;
        // Built afresh for each pass, because freeing a seat lowers the count. Take two left seats
        // whose records say three occupied: if the first is freed for a wrong sum, the second
        // matches in that pass but not against the new count of two, and goes in the next.
        const SeatRecord mine = OwnRecord();
        for (int32_t s = 0; s < kTableSeats; ++s) {
            Hand& hand = *seats_[s];
            if (hand.seatKind == kSeatEmpty || !hand.playerLeft || records[s] == mine) continue;
            hand.Reset();
            // The kind alone makes the seat empty. Its character object stays until someone else
            // is seated there, which is why other code tests the kind and not just the pointer.
            hand.SetSeatKind(kSeatEmpty);
            hand.playerLeft = 0;
            ClearSeat(s);
            freed = true;
        }
    }
}

// Leavers go and joiners come before the record is made, so the record describes the table that
// will play the round. Building it earlier would send a count that the others cannot match.
void RoomBJ::CheckMoney(qorScript* script) {
    if (inSession) ReleaseLeftSeats();
    // The flag tells whether an earlier try has already sent this table's record. It is handed on
    // before it is cleared, and is set again below if this try fails as well.
    AddJoiningPlayers(moneyCheckWaiting_);
    moneyCheckWaiting_ = false;
    if (!inSession) {
        if (script) script->SetTicks(0);
        return;
    }
    const SeatRecord mine = OwnRecord();
    uint8_t bytes[kMoneyBytes];
    EncodeMoney(mine, bytes);
    SendAll(bytes);
    int32_t matches = 0;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        if (seats_[s]->seatKind == kSeatEmpty) continue;
        const SeatRecord& record = records[s];
        // A record with another count describes another set of seats, so it neither counts as a
        // match nor gives up its money.
        if (record.occupied != mine.occupied) continue;
        if (record == mine) {
            ++matches;
            DebugTrace(DebugPrintf("My data matches player %d\n", s));
        }
        // Each player is the authority on its own money: the others take it from its
        // record, and the local player's own stays as it is (its own record stored here
        // may be the one of an earlier check, its copy of this one still on the way).
        if (s != localSeat_ && characters_[s] && record.money[s] >= 0)
            characters_[s]->SetSeatMoney(record.money[s]);
    }
    // All occupied seats must agree, the local one included, whose record is stored from the local
    // copy. With three players seated, two matches are not enough.
    if (matches == mine.occupied) {
        if (script) script->SetTicks(0);
    } else if (script) {
        moneyCheckWaiting_ = true;
        // No agreement yet: the script is set to state 6 and waits 60 ticks, which gives the
        // missing records time to arrive without blocking the game.
        SetNextState(*script, 6);
        script->SetTicks(60);
    }
}

void RoomBJ::ShowWinnings(int32_t seat, double amount) {
    qorText* text = SeatMoneyText(seat);
    Hand* hand = SeatHand(seat);
    if (!text || !hand) return;
    // The full width is restored first because FitToText changed it for the previous amount. The
    // text is fitted again before it is placed, since the centring uses its width: a centre of 120
    // and a width of 60 put the left edge at 90.
    text->SetWidth(kMoneyWidth);
    text->SetText(FormatCurrency(amount).c_str());
    text->FitToText();
    // Centred under the hand's result badge, below the cards and the stacks.
    int32_t centre = hand->X() + 22;
    if (qorView* result = hand->ResultView()) centre = (result->left + result->right) / 2;
    text->MoveTo(centre - text->Width() / 2, hand->Y() + 77);
    text->Show();
}

void RoomBJ::HideWinnings(int32_t seat) {
    if (qorText* text = SeatMoneyText(seat)) text->Hide();
}

// The base class sees the message first, and its answer is returned when the type is not one of
// the table's.
bool RoomBJ::HandleNetMsg(NetMsg& message) {
    const bool taken = netHeadRoom::HandleNetMsg(message);
    int32_t type = 0;
    if (!message.GetType(type)) return taken;
    const int32_t sender = message.Sender();
    if (type == kNetMsgPlayerLeft) {
        // The notice reaches each table at its own point of the round, and always after
        // everything the player sent. So the seat is not cleared here: it keeps its cards
        // and bets and plays on what its player sent (standing once that runs out) until
        // the next money check, where every table frees it alike (ReleaseLeftSeats).
        if (sender >= 0 && sender < kTableSeats && seats_[sender] &&
            seats_[sender]->seatKind != kSeatEmpty)
            seats_[sender]->playerLeft = 1;
        // A player who leaves while still waiting for a seat must not be seated by the next check.
        joining.erase(std::remove(joining.begin(), joining.end(), sender), joining.end());
        return true;
    }
    // This notice seats nobody. The newcomer's own join message does that, by putting the number
    // in the joining queue.
    if (type == kNetMsgPlayerJoined) return true;
    // Made anew for each message, so that the checks use the seats as they are now and a change of
    // oldest player takes effect at once.
    MailboxContext context;
    context.localPlayer = localSeat_;
    context.shoeSender = OldestSeated();
    for (int32_t s = 0; s < kTableSeats; ++s)
        context.occupied[s] = seats_[s] && seats_[s]->seatKind != kSeatEmpty;
    context.minimum = limits_.minimum;
    context.maximum = limits_.maximum;
    const int32_t seat = SeatOfSender(sender);
    const Received got = Receive(seat, message.Data(), message.Length(), context);
    if (got == Received::kNotOurs) return taken;
    // The range test also guards the name table: type 8005 reads entry 2, DOUBLE. Refused messages
    // are not traced here.
    if (got == Received::kTaken && type >= kHitMessage && type <= kSurrenderMessage) {
        static const char* const kNames[5] = {"HIT", "STAND", "DOUBLE", "SPLIT", "SURRENDER"};
        DebugTrace(DebugPrintf("Player %d, hand %d, %s\n", seat,
                               message.Length() > 4 ? message.Data()[4] : 0,
                               kNames[type - kHitMessage]));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The tournament

namespace {

// The result screen's ink: dark on the panel's light card.
constexpr uint32_t kResultInk = 0x14143C;

qorText* MakeResultText(int32_t font, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* text = new qorText();
    text->SetFont(font);
    text->SetWidth(width);
    text->SetHeight(height);
    text->style.align = kAlignCentre | kAlignCentreVertical;
    text->SetTextColor(kResultInk);
    text->MoveTo(x, y);
    text->Init();
    text->SetPriority(172);
    text->Hide();
    return text;
}

}  // namespace

void BJ_HideTournament::ClickLeft() {
    if (room_) room_->HideTournamentResult();
}

// Called for tournaments alone, so the round view and text stay null at an ordinary table, and the
// methods that show or hide them test for that.
void RoomBJ::MakeTournamentTexts() {
    roundView_ = MakeTableView(kRoundView, 7, 21, 21);
    auto* text = new qorText();
    text->SetPlane(RoomPlane());
    text->SetFont(50);
    text->SetWidth(180);
    text->SetHeight(20);
    text->style.align = kAlignCentre | kAlignCentreVertical;
    text->SetTextColor(kMoneyColour);
    text->SetBackgroundColor(kMoneySecond);
    text->style.backgroundIndex = 1;
    text->MoveTo(240, 395);
    text->Init();
    text->SetPriority(22);
    text->Hide();
    roundText_ = text;
}

void RoomBJ::SetRoundText() {
    if (!roundText_) return;
    const std::string round = std::to_string(round_);
    const std::string rounds = std::to_string(kTournamentRounds);
    roundText_->SetText(
        FillPattern(MessageKey(kRoomNumber, 101, 2, 1, 1).GetText(), {round, rounds}).c_str());
}

void RoomBJ::ShowRoundText() {
    if (roundView_) roundView_->Show();
    SetRoundText();
    if (roundText_) roundText_->Show();
}

void RoomBJ::UpdateRoundText() {
    // Past the last regular round the text is left as it is. A tie round has a higher number and
    // is shown by PlayTieRound, which does not ask for this limit.
    if (round_ <= kTournamentRounds) ShowRoundText();
}

Standings RoomBJ::SeatStandings() const {
    Standings standings;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        standings.occupied[s] = seats_[s]->seatKind != kSeatEmpty && characters_[s];
        standings.money[s] = standings.occupied[s] ? characters_[s]->SeatMoney() : 0;
    }
    return standings;
}

int32_t RoomBJ::EnterTournament() {
    Standings standings = SeatStandings();
    bool human[kTableSeats] = {};
    for (int32_t s = 0; s < kTableSeats; ++s)
        human[s] =
            seats_[s]->seatKind == kSeatLocalHuman || seats_[s]->seatKind == kSeatRemoteHuman;
    // The qualified name picks the free function, which the method of the same name would
    // otherwise hide. It works on the copied standings, and the loop below carries the result back
    // for the human seats.
    entrants_ = blackjack::EnterTournament(standings, human, limits_.bankroll, limits_.maximum);
    for (int32_t s = 0; s < kTableSeats; ++s) {
        if (!standings.occupied[s] || !human[s]) continue;
        characters_[s]->SetSeatMoney(standings.money[s]);
        // Chips already in the pile are part of the player's money, so the sum is compared. When
        // it is right both stay as they are; otherwise the pile is emptied and the bankroll holds
        // it all.
        if (s == localSeat_ && bankroll_ && pile_ &&
            bankroll_->GetValue() + pile_->GetValue() != standings.money[s]) {
            pile_->SetValue(0);
            bankroll_->SetValue(standings.money[s]);
        }
    }
    return entrants_;
}

// A cash exactly equal to the entry is enough and leaves 0. entryPaid_ is set only on this path,
// and ShowTournamentResult asks it before it grants a prize.
void RoomBJ::PayTournamentEntry() {
    if (!SeatHand(localSeat_) || seats_[localSeat_]->seatKind != kSeatLocalHuman) return;
    const double cash = PlayerCash::Amount();
    if (limits_.bankroll <= cash) {
        PlayerCash::SetAmount(cash - limits_.bankroll);
        PlayerCash::Save(false);
        entryPaid_ = true;
    } else {
        ShowTournamentBox(447);
    }
}

void RoomBJ::ShowTournamentBox(int32_t message) {
    qorGame* game = Game();
    // Gives up quietly when another box is open; neither the text nor the speech is repeated
    // later.
    if (!game || tables::InfoBoxOpen()) return;
    auto* box = new InfoBox();
    game->messageDialog = box;
    box->Open();
    box->SetTitle(MessageKey(kRoomNumber, 102, 1, 437, 1).GetText());
    box->SetMessage(MessageKey(kRoomNumber, 102, 1, static_cast<uint16_t>(message), 1).GetText());
    // The refusal's words are seq 2 of its line; the other's speech is its text's.
    game->SayMessage(kRoomNumber, 102, 1, static_cast<uint16_t>(message), message == 446 ? 2 : 1,
                     true);
}

bool RoomBJ::NextTournamentRound() {
    // round_ starts at 1, so the call made in round kTournamentRounds returns false and leaves the
    // number alone.
    if (round_ >= kTournamentRounds) return false;
    ++round_;
    UpdateRoundText();
    return true;
}

void RoomBJ::PlayTieRound() {
    ++round_;
    ShowRoundText();
}

// In a session the name is looked up by seat number, off line by the computer player's head. A
// name that cannot be found is replaced by a standard text, so the result screen does not depend
// on the lookup.
std::string RoomBJ::WinnerName(int32_t seat) const {
    std::string name;
    if (seat == localSeat_) {
        if (Casino* casino = Casino::Instance()) name = casino->displayName;
    } else if (Heads* heads = CurrentHeads()) {
        if (inSession) {
            if (auto* multi = dynamic_cast<::MultiPlayerHeads*>(heads))
                name = multi->GetPlayerName(seat);
        } else if (characters_[seat] && characters_[seat]->head >= 0) {
            name = heads->GetName(characters_[seat]->head);
        }
    }
    if (name.empty()) name = MessageKey(0, 27, 1, 424, 1).GetText();
    return name;
}

// The winner must be a seat from 0 to 4, since it indexes the characters unchecked. A local winner
// hears the dealer on one draw in two; another winner speaks on two draws in three, and the
// remaining third goes to a computer player or the dealer, off line only.
void RoomBJ::SayTournamentRemark(int32_t winner) {
    if (winner == localSeat_) {
        if (SceneRandom().Next(2) != 0 && dealer_) dealer_->SpeakLine(76, nullptr);
        return;
    }
    if (SceneRandom().Next(3) != 0) {
        if (characters_[winner]) characters_[winner]->Say(nullptr, 67);
        return;
    }
    if (inSession) return;
    auto isComputer = [&](int32_t s) {
        return seats_[s]->seatKind == kSeatComputer && characters_[s] != nullptr;
    };
    bool anyComputer = false;
    for (int32_t s = 0; s < kTableSeats; ++s) anyComputer = anyComputer || isComputer(s);
    if (!anyComputer) return;  // nobody to draw
    int32_t seat = 0;
    // Draws seats until one holds a computer player. The test above guarantees that there is one,
    // without which this would not end.
    do {
        seat = static_cast<int32_t>(SceneRandom().Next(5));
    } while (!isComputer(seat));
    if (SceneRandom().Next(2) != 0)
        characters_[seat]->Say(nullptr, 71);
    else if (dealer_)
        dealer_->SpeakLine(71, nullptr);
}

void RoomBJ::ShowTournamentResult(int32_t winner) {
    int32_t places[kTableSeats];
    // The places are worked out before any prize is given: further down the local player's money
    // is replaced by the prize, which would upset the ranking.
    RankStandings(SeatStandings(), places);
    for (int32_t s = 0; s < kTableSeats; ++s)
        if (characters_[s]) characters_[s]->place = places[s];
    SayTournamentRemark(winner);
    // The screen is built at the first result and afterwards just hidden and shown again; the
    // room's destructor disposes of it.
    if (!resultView_) {
        resultView_ = new qorView();
        resultView_->SetView(kResultView);
        resultView_->MoveTo(226, 200);
        resultView_->Init();
        resultView_->SetPriority(170);
        resultTexts_[0] = MakeResultText(69, 236, 215, 260, 48);
        resultTexts_[1] = MakeResultText(68, 236, 387, 260, 20);
        resultTexts_[2] = MakeResultText(68, 240, 280, 260, 30);
        resultTexts_[3] = MakeResultText(68, 240, 330, 260, 20);
        resultTexts_[4] = MakeResultText(68, 240, 360, 260, 20);
        auto* button = new BJ_HideTournament(this);
        button->SetView(kResultButtonView);
        button->SetCels(0, 1, 0, 0);
        button->SetFonts(68);
        const uint8_t white[3] = {255, 255, 255}, second[3] = {0, 0, 255};
        std::memcpy(button->labelColors[0], white, 3);
        std::memcpy(button->labelColors[1], second, 3);
        button->SetText((MessageKey(0, 27, 1, 435, 4).GetText() + std::string(" ")).c_str());
        button->MoveTo(337, 409);
        button->Init();
        button->SetPriority(200);
        resultButton_ = button;
    }
    resultView_->Show();
    resultTexts_[0]->SetText(MessageKey(kRoomNumber, 100, 1, 435, 1).GetText());
    resultTexts_[1]->SetText("");
    const std::string name = WinnerName(winner);
    // Long names get another font to fit the panel: 22 characters or more take 66, 18 to 21 take
    // 67, and up to 17 keep 68.
    resultTexts_[2]->SetFont(name.size() > 21 ? 66 : name.size() > 17 ? 67 : 68);
    resultTexts_[2]->SetText(name.c_str());
    BlackjackCharacter* local = SeatCharacter(localSeat_);
    const int32_t place = local ? local->place : 0;
    // Place 1 reads seq 2 and place 5 seq 6; seq 7 is the prize line below. Without a local
    // character the place is 0 and the line stays blank.
    if (place >= 1 && place <= 5) {
        resultTexts_[3]->SetFont(place == 1 ? 67 : 68);
        resultTexts_[3]->SetText(
            MessageKey(kRoomNumber, 100, 1, 435, static_cast<uint8_t>(place + 1)).GetText());
    } else {
        resultTexts_[3]->SetText("");
    }
    // A player who could not pay the entry played for nothing and wins nothing.
    const double prize = local && entryPaid_ ? prizes_.Prize(entrants_, place) : 0;
    // The prize replaces the tournament chips, which were not real cash. FinishTournament later
    // adds this seat money to the cash, so it has to hold the prize by then.
    if (local) {
        local->prize = prize;
        local->SetSeatMoney(prize);
        if (bankroll_ && pile_) {
            pile_->SetValue(0);
            bankroll_->SetValue(prize);
        }
    }
    resultTexts_[4]->SetText(
        FillPattern(MessageKey(kRoomNumber, 100, 1, 435, 7).GetText(), {FormatCurrency(prize)})
            .c_str());
    for (qorText* text : resultTexts_) text->Show();
    resultButton_->Show();
    resultButton_->Enable();
}

// Expects ShowTournamentResult to have put the prize in the seat money. With a cash of 400 and a
// prize of 1500, cash, seat and bankroll all end at 1900. It must run once per tournament, because
// afterwards the seat money is the whole cash and a second call would add it again.
void RoomBJ::FinishTournament() {
    mode_ = 0;
    if (roundView_) roundView_->Hide();
    if (roundText_) roundText_->Hide();
    BlackjackCharacter* local = SeatCharacter(localSeat_);
    if (!local) return;
    AddToCash(local->SeatMoney());
    // From now on an ordinary table: the local player's money is the cash again.
    const double cash = PlayerCash::Amount();
    local->SetSeatMoney(cash);
    if (bankroll_ && pile_) {
        pile_->SetValue(0);
        bankroll_->SetValue(cash);
    }
}

bool RoomBJ::TournamentResultShown() const { return resultView_ && !resultView_->IsHidden(); }

// The parts are hidden, not disposed of. The null tests let this run at a table that has not shown
// a result.
void RoomBJ::HideTournamentResult() {
    if (resultView_) resultView_->Hide();
    for (qorText* text : resultTexts_)
        if (text) text->Hide();
    if (resultButton_) resultButton_->Hide();
}

// ---------------------------------------------------------------------------------------
// The room's script

RoomBJTableScript::RoomBJTableScript(RoomBJ* room) : RoomBJScript(room), room_(room) {}

// Covers a script destroyed in the middle of the entrance or while the waiting text is still up,
// both of which it owns.
RoomBJTableScript::~RoomBJTableScript() {
    DeleteEntrance();
    DisposeOwned(waitingText_);
}

void RoomBJTableScript::Init(Object* client) {
    qorScript::Init(client);
    // Stored through the base class without running a state. From -1 the first cue leads to state
    // 0 and the entrance; from 2 it leads straight to state 3, where the table is shown.
    qorScript::ChangeState(skipEntrance ? 2 : -1);
}

void RoomBJTableScript::DeleteEntrance() {
    for (qorView*& view : entranceViews_) DisposeOwned(view);
    DisposeOwned(walker_);
    loop_.Stop(false);
}

void RoomBJTableScript::PlayWaitingLine() {
    int32_t n = 0;
    do {
        n = SceneRandom().Range(1, 13);
    } while (n == room_->lastLine_);
    room_->lastLine_ = n;
    MessageKey key;
    // The draw covers three modules: 1 to 3 are seqs 1 to 3 of the first, 4 to 6 seqs 1 to 3 of
    // the second, and 7 to 13 seqs 2 to 8 of the third.
    if (n <= 3)
        key = MessageKey(450, 29, 1, 419, static_cast<uint8_t>(n));
    else if (n <= 6)
        key = MessageKey(400, 33, 1, 419, static_cast<uint8_t>(n - 3));
    else
        key = MessageKey(830, 27, 1, 419, static_cast<uint8_t>(n - 5));
    tables::PlaySpeech(tables::EffectSound(), key, 1.0f, 30000);
    // State 4 measures the pause before the next line from this moment.
    lastWaitingLine_ = GameTime();
}

void RoomBJTableScript::ChangeState(int32_t newState) {
    // The round's states belong to the parent script. Those below kRoundStart are handled here and
    // go to qorScript directly, passing over the parent's handling.
    if (newState >= kRoundStart) {
        RoomBJScript::ChangeState(newState);
        return;
    }
    qorScript::ChangeState(newState);
    qorGame* game = Game();
    switch (newState) {
    case 0: {
        // Static, so the choice outlives this script and PickGreeting can take the last one into
        // account at the next visit.
        static int32_t rememberedGreeting = 0;
        line_ = tables::PickGreeting(rememberedGreeting);
        loop_.PlayLoop(32007, 0.9f, 32000);
        walker_ = tables::MakeAnnouncer(1, this);
        entranceViews_[0] = tables::MakePersonaFromBehind(320, 480, 5);
        auto* door = new qorView();
        door->SetView(451);
        door->MoveTo(14, 141);
        door->Init();
        door->SetPriority(4);
        door->Show();
        entranceViews_[1] = door;
        auto* hall = new qorView();
        hall->SetView(45148);
        hall->MoveTo(0, 0);
        hall->Init();
        hall->SetPriority(2);
        hall->Show();
        entranceViews_[2] = hall;
        tables::PlayEntranceSound(game ? game->effectSound : nullptr);
        break;
    }
    case 1: tables::AnnouncerLeaves(walker_, line_, *this); break;
    case 2:
        DeleteEntrance();
        SetTicks(0);
        break;
    case 3:
        room_->ShowAtTable();
        if (game) game->EndBusy();
        // Someone who joined a running game has to wait for a shoe from the host, so a text and
        // spoken lines fill the time. State 4 removes the text when the shoe arrives.
        if (room_->gameWasRunning && !waitingText_) {
            auto* text = new qorText();
            text->SetPlane(room_->RoomPlane());
            text->SetFont(68);
            text->SetWidth(640);
            text->SetTextColor(0xFFFFFF);
            text->SetText(MessageKey(450, 27, 1, 419, 1).GetText());
            text->Init();
            text->FitToText();
            text->MoveTo(320 - text->Width() / 2, 401);
            text->SetPriority(600);
            text->Show();
            waitingText_ = text;
            PlayWaitingLine();
        }
        SetTicks(0);
        break;
    case 4:
        if (room_->shoeArrived) {
            // Cleared as the shoe is taken, so that it is not loaded twice.
            room_->shoeArrived = false;
            DisposeOwned(waitingText_);
            PlayTableEffect(kShuffleSound);
            room_->shoe_->LoadState(room_->shoe);
            // The shoe that arrived decides the number of decks. If the host plays with six and
            // the rules here said one, they must say six from now on, or rules that depend on the
            // decks would not fit the cards.
            room_->rules_.decks = room_->shoe_->DeckCount();
            SetTicks(0);
            break;
        }
        // Everyone else has gone, so no host is left to answer. This table sends out its own shoe,
        // whose local copy sets shoeArrived and ends the wait at a later pass.
        if (room_->gameWasRunning && game && game->GetSessionPlayers().Count() <= 1) {
            DisposeOwned(waitingText_);
            room_->SendShoe(-1);
        }
        // A table that came in after the host's shoe went out asks for it as a joiner
        // does; the host sends it at its money check, which waits for this table. (A
        // joiner asked already, and is answered at the host's next check.)
        if (room_->shoeMissed && !room_->gameWasRunning && game &&
            (!askedForShoe_ || GameTime() - lastShoeRequest_ > kShoeRequestTicks)) {
            // Cleared with each request. If the host is heard again while the gate is still shut,
            // the mailbox raises it once more and a new request follows, though not before
            // kShoeRequestTicks have passed.
            room_->shoeMissed = false;
            askedForShoe_ = true;
            lastShoeRequest_ = GameTime();
            uint8_t bytes[4];
            EncodeJoin(bytes);
            // Sent without a local copy, which would put this player in the joining queue of its
            // own table.
            game->SendToAll(bytes, 4, false);
        }
        // Another line needs both silence and a pause of more than 1800 in game time since the
        // last one started.
        if (waitingText_ && room_->gameWasRunning && game && game->effectSound &&
            !game->effectSound->IsPlaying() && GameTime() - lastWaitingLine_ > 1800)
            PlayWaitingLine();
        // Comes back to this state at the next tick. Polling instead of blocking lets messages
        // arrive in between, and the shoe is one of them.
        SetNextState(*this, 4);
        SetTicks(1);
        break;
    default: break;
    }
}

// Must run before the room number is asked for. It builds nothing itself; a new room is made
// whenever the registered maker is called.
void RegisterBlackjackRoom() {
    RegisterRoomMaker(RoomBJ::kRoomNumber, [](const RoomRow&) -> qorRoom* { return new RoomBJ(); });
}
