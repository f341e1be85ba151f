/*
 * Runs the poker room: it makes the game, draws what the game holds and steps a script through the
 * introduction, the hands and the waits between them. Init picks the table line and variant, then
 * hands control to RoomPokerScript, whose states call back into the room through Current(). The
 * game object is the shared state: the script and the network messages change it, and the room's
 * display methods redraw from it. In a session the game exists before the script starts; otherwise
 * BuildTable makes it in state 2. The adapters at the top let the game reach the player's cash and
 * the session.
 */
#include "poker/roompoker.h"

#include <cstdio>
#include <ctime>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/motion.h"
#include "engine/scene/view.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "engine/widgets/textlayout.h"
#include "online/textpattern.h"
#include "poker/pokerhandscript.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace {

RoomPoker* g_current = nullptr;

qorGame* Game() { return qorGame::Instance(); }

// Stores the state before the wanted one, since the next cue moves the script on by one. The base
// class's ChangeState is named so that the case of that earlier state does not run:
// SetNextState(script, 7) stores 6 without doing the work of kAfterHand.
void SetNextState(qorScript& script, int32_t state) { script.qorScript::ChangeState(state - 1); }

// The human's cash is the casino player's, saved as the casino saves it.
class CasinoCash : public PokerCashAccount {
public:
    double Cash() const override { return PlayerCash::Amount(); }
    void SaveCash(double cash) override {
        PlayerCash::SetAmount(cash);
        PlayerCash::Save(false);
    }
};

// The session as the table needs it: the game object's on-line services.
class SessionLink : public PokerTableLink {
public:
    int32_t MyPlayerNumber() override { return Game() ? Game()->GetMyPlayerNumber() : -1; }
    bool IsSessionPlayer(int32_t player) override {
        return Game() && Game()->IsSessionPlayer(player);
    }
    void SendToAll(const void* data, uint32_t length, bool loopBack) override {
        if (Game()) Game()->SendToAll(data, length, loopBack);
    }
    void SendToPlayer(int32_t player, const void* data, uint32_t length) override {
        if (Game()) Game()->SendToPlayer(player, data, length);
    }
};

int32_t TimeSeed() { return static_cast<int32_t>(std::time(nullptr)); }

qorView* MakeView(int32_t number, int32_t x, int32_t y, int32_t priority, bool shown) {
    auto* view = new qorView();
    view->SetView(number);
    view->MoveTo(x, y);
    view->Init();
    view->SetPriority(priority);
    if (shown)
        view->Show();
    else
        view->Hide();
    return view;
}

// The pot's and the tournament's texts: gold on dark green.
qorText* MakeLabel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t font,
                   int32_t priority) {
    static const uint8_t kGround[3] = {30, 60, 20};
    PokerTextColours colours;
    colours.ground = kGround;
    const uint8_t ink[3] = {140, 230, 250};
    for (int c = 0; c < 3; ++c) colours.ink[c] = ink[c];
    return PokerMakeText(x, y, width, height, font, priority, colours);
}

}  // namespace

// A computer seat's character: it speaks through the head above its seat.
class PokerCharacter : public Character {
public:
    PokerCharacter(int32_t position, int32_t number) : Character(0, number) {
        head = position < 4 ? position : -1;
    }
    void Say(qorScript* cue, int32_t line) override {
        Heads* heads = CurrentHeads();
        if (heads && head >= 0 && heads->TalkerAt(head) && ShouldCharacterSpeak()) {
            // The cue goes along with the line, so the head now has the duty to wake the script;
            // cueing it here as well would let it run on during the speech.
            heads->SayRandomLine(head, line, cue);
            return;
        }
        if (cue) cue->SetTicks(0);
    }
};

// ---------------------------------------------------------------------------------------
// The room

RoomPoker* RoomPoker::Current() { return g_current; }

RoomPoker::RoomPoker() {
    if (qorGame* g = Game()) {
        g->SetWindowTitle(MessageKey(400, 33, 4, 1, 1).GetText());
        // Busy lasts until the table stands: kTableBuilt ends it, or Init when it returns without
        // starting a script.
        g->BeginBusy();
    }
    onlineOnly = false;
    SetPic(kPicture);
    g_current = this;
    gameRandom_.Seed(static_cast<int32_t>(std::time(nullptr)));
}

RoomPoker::~RoomPoker() {
    if (qorGame* g = Game()) g->SetWindowTitle(nullptr);
    // The script goes before the game because its states use the game without testing for null.
    // The current pointer is cleared last, so anything that asks for the room during the teardown
    // still finds it.
    SetScript(nullptr);
    for (auto& c : characters_) c.reset();
    game.reset();  // the deck's cards take their views with them
    if (g_current == this) g_current = nullptr;
}

int32_t RoomPoker::ScriptState() const {
    qorScript* script = Script();
    return script ? script->State() : -1;
}

int32_t RoomPoker::OfflineVariant() {
    const int32_t v = tables::Settings().pokerGameType;
    return v >= 2 && v <= 5 ? v : 1;
}

void RoomPoker::Init() {
    netHeadRoom::Init();
    qorGame* g = Game();
    if (g && g->musicSound) g->musicSound->PlayMusic(kMusic, 1.0f, 32000);
    struct Figure {
        int32_t view, x, y;
    };
    const Figure figures[4] = {{20, 536, 354}, {22, 502, 243}, {23, 150, 100}, {24, 56, 311}};
    for (int i = 0; i < 4; ++i)
        ambient[i] =
            MakeAmbientActor(figures[i].view, figures[i].x, figures[i].y, 0, 6, 8, 30, 120);
    const int32_t back =
        g && (g->previousRoom == 150 || g->previousRoom == 401) ? g->previousRoom : 150;
    exitArea = new NavFeature(2, back, 400, 600, 640, 480);
    exitArea->SetPriority(600);
    // On line but outside a session there is no table to play: no game and no script are made, so
    // busy has to end here, and HandleNetMsg can later meet a null game.
    if (online && !inSession) {
        if (g) g->EndBusy();
        return;
    }
    // The table's line: on line the game's "gametype", off line the built-in one of the
    // table the floor led to; a line that does not read is the first table's.
    networkMode = inSession;
    const int32_t table = g ? g->roomParams[3] : 0;
    const char* text = networkMode && g ? g->gameTypeText : PokerBuiltInTableLine(table);
    if (!text || !ParsePokerTableLine(text, line))
        ParsePokerTableLine(PokerBuiltInTableLine(0), line);
    variant = networkMode ? PokerVariant::kDrawVariant : OfflineVariant();
    // The card faces are wanted at every deal.
    if (ResourceManager* manager = ResourceManager::Main())
        for (int32_t v = kCardFaceViewBase; v <= kCardFaceViewLast; ++v) manager->Preload(v);
    if (networkMode) MakeGame();
    SetScript(new RoomPokerScript());
}

// Rebuilds the speakers from the seats as they stand. Each slot is emptied first, so a seat that
// no computer holds is left null, which SeatSays and ShowBankrolls test for. It runs again after a
// tournament's start, because the characters must match the seats the game has then.
void RoomPoker::MakeCharacters() {
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        characters_[s].reset();
        const PokerPlayer& p = game->Seat(s);
        if (p.IsComputer())
            characters_[s] = std::make_unique<PokerCharacter>(p.Position(), p.character);
    }
}

// The game is given the generator by reference and the cash account by pointer, so both are made
// before it; the session link likewise comes before SetUpSeats. The destructor resets the game by
// hand while these three are still alive.
void RoomPoker::MakeGame() {
    rng_ = std::make_unique<PokerRandomOf<R250Random>>(gameRandom_);
    cash_ = std::make_unique<CasinoCash>();
    game = std::make_unique<PokerGame>(line, cash_.get(), *rng_);
    game->SetUpVariant(variant);
    qorGame* g = Game();
    if (!networkMode || !g) {
        game->SetUpSeats(nullptr);
        game->GetDeck().GetRandom().Seed(TimeSeed());
        return;
    }
    link_ = std::make_unique<SessionLink>();
    game->SetUpSeats(link_.get());
    game->GetDeck().GetRandom().Seed(-1);  // not in step until the deal state comes
    std::vector<int32_t> players;
    const GrowableArray<int32_t> session = g->GetSessionPlayers();
    for (int32_t i = 0; i < session.Count(); ++i) players.push_back(session.At(i));
    game->StartOnline(joinedWhileRunning, g->AmIHeadPlayer(), players, TimeSeed());
    if (joinedWhileRunning) {
        waitingText = MakeLabel(0, 0, 640, 480, 68, 600);
        waitingText->SetText(MessageKey(400, 27, 1, 419, 1).GetText());
        waitingText->Show();
    }
}

// Builds the lasting display once, in kTableBuilt. Characters and chips read the seats, so the
// game has to exist before anything else here; in a session Init has made it already.
void RoomPoker::BuildTable() {
    if (!game) MakeGame();
    MakeCharacters();
    tableOverlay = MakeView(kTableView, 0, 0, 20, true);
    BankrollLayout layout;
    layout.plane = RoomPlane();
    layout.small = {79, 425, 310, 446};
    layout.largeLeft = 312;
    layout.largeRight = 555;
    layout.pileArea = {95, 453, 535, 472};
    layout.money = game->Seat(game->HumanSeat()).bankroll;
    layout.CreateChipGroups();
    bankroll = layout.bankroll;
    pile = layout.pile;
    bankroll->SetPriority(50);
    pile->SetPriority(51);
    bankroll->Show();
    pile->Show();
    for (int s = 0; s < PokerGame::kSeats; ++s) seats[s].Make(game->Seat(s).Point());
    dealDialog.Make(79, 451);
    playDialog.Make(79, 451);
    if (networkMode) {
        anteDialog.Make(79, 451, line.tournament);
        discardDialog.Make(140, 140);
    }
    potText = MakeLabel(205, 312, 132, 18, 68, 60);
    tournamentText = MakeLabel(470, 168, 150, 18, 2, 60);
    dealerButton = MakeView(40027, 0, 0, 490, false);
    potTip = new qorFeature(263, 238, 395, 329);
    potTip->SetTooltip(MessageKey(400, 88, 2, 1, 1).GetText());
    potTip->Init();
    potTip->SetPriority(25);
    potTip->Show();
    MinMax* limits = tables::MakeLimitsBox(tables::Currency(line.smallBet, false),
                                           tables::Currency(line.bigBet, false), 4, 290);
    if (limits) limits->Enable();
    ShowBankrolls();
}

void RoomPoker::ShowBankrolls() {
    if (!game) return;
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        const PokerPlayer& p = game->Seat(s);
        // The human's chips stop at zero, so a bankroll of -50 is drawn as 0; the characters get
        // the figure unchanged.
        if (p.IsHuman() && bankroll) bankroll->SetValue(p.bankroll < 0 ? 0 : p.bankroll);
        if (characters_[s]) characters_[s]->SetMoney(p.bankroll);
    }
}

void RoomPoker::ShowPot(double pot) {
    if (!potText) return;
    // The cast drops the cents: a pot of 12.75 reads as 12 dollars.
    const std::string amount = PokerDollars(static_cast<int32_t>(pot));
    potText->SetText(("Pot " + amount).c_str());
    potText->Show();
}

void RoomPoker::HidePot() {
    if (potText) potText->Hide();
}

void RoomPoker::PlaceDealerButton() {
    if (!dealerButton || !game) return;
    const PokerPoint at = game->DealerButtonPoint();
    dealerButton->MoveTo(at.x, at.y);
    dealerButton->Show();
}

void RoomPoker::ShowTournamentHands() {
    if (!tournamentText || !game) return;
    // The count is capped at the tournament's length, so a 17th hand of 16 still shows 16.
    const int played = std::min(game->TournamentHandsPlayed(), game->TournamentHands());
    tournamentText->SetText(
        FillPattern(MessageKey(400, 101, 2, 1, 1).GetText(),
                    {std::to_string(played), std::to_string(game->TournamentHands())})
            .c_str());
    tournamentText->Show();
}

void RoomPoker::LowBankrollCheck() {
    // The box comes once per room. When another box is open the check gives up before setting
    // lowBoxShown, so a later hand can try again.
    if (!game || line.tournament || lowBoxShown || tables::InfoBoxOpen()) return;
    const int seat = game->LowBankrollSeat(tables::kRefill);
    if (seat < 0) return;
    lowBoxShown = true;
    tables::OpenLowMoneyBox(inSession, tables::EffectSound());
    ShowBankrolls();
}

void RoomPoker::StartTournament() {
    // The game decides first and reports two separate things: which message to show, if any, and
    // whether the tournament started. The characters are made again at once, since the seats may
    // have changed.
    const PokerTournamentStart start = game->StartCasinoTournament(kTournamentHands, line.buyIn);
    MakeCharacters();
    if (start.box != PokerTournamentStart::kNoBox && !tables::InfoBoxOpen()) {
        auto* box = new InfoBox();
        if (qorGame* g = Game()) g->messageDialog = box;
        box->Open();
        box->SetTitle(MessageKey(400, 102, 1, 437, 1).GetText());
        box->SetMessage(MessageKey(400, 102, 1, static_cast<uint16_t>(start.box), 1).GetText());
        tables::PlaySpeech(tables::EffectSound(),
                           MessageKey(400, 102, 1, static_cast<uint16_t>(start.box), 1), 1.0f,
                           30000);
    }
    // Paid whether or not the message box could open. The cash stops at zero: 300 less a buy-in of
    // 500 is saved as 0.
    if (start.started) {
        // The buy-in leaves the cash for the tournament's chips.
        const double cash = PlayerCash::Amount() - line.buyIn;
        PlayerCash::SetAmount(cash < 0 ? 0 : cash);
        PlayerCash::Save(false);
    }
    ShowTournamentHands();
    ShowBankrolls();
}

void RoomPoker::ClearTableDisplay() {
    if (!game) return;
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        seats[s].HideAll();
        PokerHideCards(game->Seat(s));
    }
    PokerHideCards(game->HouseDealer());
    HidePot();
}

// The caller is cued either through the character or by the last line here, so a script may wait
// on this even for an empty seat or a seat number out of range.
void RoomPoker::SeatSays(int seat, int32_t line_, qorScript* caller) {
    if (seat >= 0 && seat < PokerGame::kSeats && characters_[seat]) {
        characters_[seat]->Say(caller, line_);
        return;
    }
    if (caller) caller->SetTicks(0);
}

std::string RoomPoker::SeatName(int seat) const {
    if (!game || seat < 0 || seat >= PokerGame::kSeats) return std::string();
    if (game->Seat(seat).IsHuman()) {
        std::string name;
        if (qorGame* g = Game()) g->GetPlayerName(name, g->GetMyPlayerNumber());
        return name;
    }
    // A remote seat's index is also its player number, so it serves directly to look up the name.
    if (game->Seat(seat).kind == PokerSeatKind::kRemote) {
        std::string name;
        if (qorGame* g = Game()) g->GetPlayerName(name, seat);
        return name;
    }
    Heads* heads = CurrentHeads();
    const int position = game->Seat(seat).Position();
    if (heads && position >= 0 && position < 4 && heads->TalkerAt(position))
        return heads->GetName(position);
    return "ran off.";
}

bool RoomPoker::HandleNetMsg(NetMsg& message) {
    // The base class sees each message first. Its answer stands when there is no game, no data, or
    // the game says the message is not its own.
    const bool taken = netHeadRoom::HandleNetMsg(message);
    if (!game || !message.Data()) return taken;
    const PokerGame::MsgResult result = game->HandleTableMessage(
        message.Sender(), message.Data(), message.Length(), message.FromNetwork());
    if (result == PokerGame::MsgResult::kNotMine) return taken;
    if (result == PokerGame::MsgResult::kTaken) {
        const int32_t sender = message.Sender();
        int32_t type = 0;
        message.GetType(type);
        // The sender is used as a seat index, so it must be in range. The game has already handled
        // the message, and the status read here is therefore the new one.
        if (sender >= 0 && sender < PokerGame::kSeats) {
            if (type == kNetMsgPlayerLeft) PokerHideCards(game->Seat(sender));
            if (type == PokerTableMsg::kAnte && !game->WaitingForDealState())
                seats[sender].ShowAction(game->Seat(sender).status == PokerSeatStatus::kIn
                                             ? PokerActionText::kAnte
                                             : PokerActionText::kNoAnte,
                                         0);
        }
    }
    return true;  // a refused message is taken too: nobody else reads it
}

// ---------------------------------------------------------------------------------------
// The table script

RoomPokerScript::~RoomPokerScript() { DeleteIntroduction(); }

// Called when the table is built and again from the destructor, so it has to work when everything
// is gone already as well as when the room is left in mid-introduction.
void RoomPokerScript::DeleteIntroduction() {
    for (qorView*& view : introViews_) DisposeOwned(view);
    DisposeOwned(announcer_);
    loop_.Stop(false);
}

// Off line the states run 0 to 6 and then from 3 again. On line they go from 2 to 7, through 8, 9,
// 10 and 11 to 5 and 6, and back to 7. A case that calls only SetTicks is followed by the next
// number after that many ticks; one that leaves the order names its successor with SetNextState.
void RoomPokerScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomPoker* room = RoomPoker::Current();
    qorGame* game = Game();
    if (!room || !game) return;
    switch (newState) {
    case kIntroduction: {
        static int32_t rememberedGreeting = 0;
        line_ = tables::PickGreeting(rememberedGreeting);
        introViews_[0] = MakeView(40008, 0, 66, 2, true);
        introViews_[1] = MakeView(40009, 0, 0, 500, true);
        announcer_ = tables::MakeAnnouncer(1, this);
        introViews_[2] = tables::MakePersonaFromBehind(320, 480, 5);
        loop_.PlayLoop(32007, 0.7f, 32000);
        tables::PlayEntranceSound(game->effectSound);
        break;
    }
    case 1: tables::AnnouncerLeaves(announcer_, line_, *this); break;
    case kTableBuilt:
        DeleteIntroduction();
        for (qorActor*& a : room->ambient) DisposeOwned(a);
        room->BuildTable();
        game->EndBusy();
        if (room->networkMode) SetNextState(*this, kSync);
        SetTicks(4);
        break;
    case kSync:
        // A latecomer waits for the oldest seat's deal state, or seeds itself when alone.
        if (room->game->WaitingForDealState()) {
            // SeedIfAlone is tried on each waiting pass, whereas the request goes out on passes
            // 30, 60 and so on: 30 passes of 4 ticks make 120 ticks. If a pass ends the wait, the
            // next one finds out.
            room->game->SeedIfAlone(room->joinedWhileRunning, TimeSeed());
            if (++syncWaits_ % 30 == 0) room->game->AskForDealState();  // every 2 seconds
            SetNextState(*this, kSync);
            SetTicks(4);
            break;
        }
        if (room->waitingText) room->waitingText->Hide();
        SetTicks(4);
        break;
    case kExchange:
        room->game->AddJoiners();
        // firstHand is cleared in kOnlineAnte, so an exchange repeated before the first ante still
        // counts as the first hand's.
        room->game->SendBankroll(room->line.tournament && !room->firstHand);
        room->ShowBankrolls();
        SetTicks(4);
        break;
    case kAgree:
        if (!room->game->SeatsAgree()) {
            SetNextState(*this, kSync);  // the exchange again
            SetTicks(4);
            break;
        }
        SetTicks(0);
        break;
    case kOnlineAnte: {
        // later: poker room: tournaments at on-line tables
        if (!room->lowBoxShown) room->LowBankrollCheck();
        room->firstHand = false;
        const PokerGame::AnteQuestion q = room->game->AskAntes();
        // The poll starts at once and does not wait for the dialog; kAntePoll picks my answer up
        // from the dialog's result and follows the other seats meanwhile.
        if (q.dialogSeat >= 0) room->anteDialog.Show(this);
        SetTicks(0);
        break;
    }
    case kAntePoll: {
        PokerAnteDialog& ante = room->anteDialog;
        // My answer is passed on once: the result goes back to kNone below, or the next pass would
        // answer again.
        if (ante.result != PokerAnteDialog::kNone) {
            const bool antes = ante.result == PokerAnteDialog::kAnte;
            room->game->AnswerAnte(antes);
            const int me = room->game->HumanSeat();
            if (me >= 0)
                room->seats[me].ShowAction(
                    antes ? PokerActionText::kAnte : PokerActionText::kNoAnte, 0);
            ante.result = PokerAnteDialog::kNone;
        }
        // Polled after my answer is in, so that it counts in the same pass. Nobody in sends the
        // table back to the sync, a missing answer polls again one tick later, and otherwise the
        // hand starts. No state follows 11, so each branch has to name its successor.
        const PokerGame::AntePoll poll = room->game->PollAntes();
        if (poll.nobody) {
            SetNextState(*this, kSync);
            SetTicks(4);
        } else if (!poll.ready) {
            SetNextState(*this, kAntePoll);
            SetTicks(1);
        } else {
            SetNextState(*this, kHand);
            SetTicks(0);
        }
        break;
    }
    case kAnteRound:
        if (!room->line.tournament) room->LowBankrollCheck();
        // StartTournament belongs to the first hand alone; clearing the flag right after keeps the
        // buy-in from being taken again.
        if (room->firstHand && room->line.tournament) room->StartTournament();
        room->firstHand = false;
        SetTicks(0);
        break;
    case kWaitForDeal:
        room->dealDialog.Show(this);  // Deal cues the next state
        break;
    case kHand: {
        auto* hand = new PokerHandScript(this, *room);
        SetSubScript(hand);
        hand->Init(nullptr);
        break;  // the hand's end cues the next state
    }
    case kAfterHand:
        if (room->networkMode) {
            SetNextState(*this, kSync);
            SetTicks(4);
            break;
        }
        // The variant is read again before every hand.
        room->variant = RoomPoker::OfflineVariant();
        // The hand is over by now, so the game can change its variant without disturbing cards in
        // play.
        room->game->SetUpVariant(room->variant);
        SetNextState(*this, kAnteRound);
        SetTicks(4);
        break;
    default: break;
    }
}

void RegisterPokerRoom() {
    RegisterRoomMaker(RoomPoker::kRoomNumber,
                      [](const RoomRow&) -> qorRoom* { return new RoomPoker(); });
}
