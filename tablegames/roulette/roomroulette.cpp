/*
 * Runs the roulette room as a numbered state script: entry scene, table building, then a round of
 * betting, draw, settlement and remarks that loops back to betting. The drawn number travels as a
 * network message, and HandleNetMsg stores it and jumps the script to state 7. The room holds the
 * bets, the ready flags and the remark timers, while the script decides when they are used. The
 * players and ready lists run in parallel, so both must change together.
 */
#include "tablegames/roulette/roomroulette.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/plane.h"
#include "engine/scene/view.h"
#include "engine/widgets/dialog.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/roulette/roulettemsgs.h"
#include "tablegames/roulette/wheelscript.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/roomtable.h"

using namespace roulette;

namespace {

// The script and the buttons hold no pointer to the room; they find it here and must cope with
// null.
RoomRoulette* g_current = nullptr;

const GameSettingsValues& Settings() { return tables::Settings(); }

qorGame* Game() { return qorGame::Instance(); }

uint32_t Now() { return GameTime(); }

// Sets the state a script runs at its next cue without running it now.
void SetNextState(qorScript& script, int32_t state) { script.qorScript::ChangeState(state - 1); }

}  // namespace

void roulette::SpinButton::ClickLeft() {
    if (RoomRoulette* room = RoomRoulette::Current()) room->PressSpin();
}

void roulette::ClearButton::ClickLeft() {
    if (RoomRoulette* room = RoomRoulette::Current())
        if (room->game) room->game->ClearBets();
}

void roulette::ReplayButton::ClickLeft() {
    if (RoomRoulette* room = RoomRoulette::Current())
        if (room->game) room->game->ReplayBets();
}

// ---------------------------------------------------------------------------------------
// The room

RoomRoulette* RoomRoulette::Current() { return g_current; }

// The busy state begun here lasts through the entry scene and ends in script state 3, or in Init
// when an online room has no session. The result of -1 means nothing has been drawn yet.
RoomRoulette::RoomRoulette() {
    if (qorGame* game = Game()) {
        game->SetWindowTitle(MessageKey(0, 30, 2, 1, 1).GetText());
        game->BeginBusy();
    }
    onlineOnly = false;
    SetPic(kPicture);
    g_current = this;
    result = -1;
    bettingOpen = false;
    nevada = true;
}

RoomRoulette::~RoomRoulette() {
    if (qorGame* game = Game()) {
        game->SetWindowTitle(nullptr);
        if (game->effectSound) game->effectSound->Stop(false);
    }
    // The script goes first because its states use the table, the wheel picture and the buttons
    // disposed of below.
    SetScript(nullptr);
    delete game;
    game = nullptr;
    for (qorFeature** owned : {reinterpret_cast<qorFeature**>(&wheelPicture),
                               reinterpret_cast<qorFeature**>(&spinButton),
                               reinterpret_cast<qorFeature**>(&replayButton),
                               reinterpret_cast<qorFeature**>(&clearButton)})
        DisposeOwned(*owned);
    croupier.Stop(false);
    // Cleared only if it still points here, so a room made before this one is destroyed keeps its
    // own registration.
    if (g_current == this) g_current = nullptr;
}

// Gives -1 without a script, so the tests for state 4 or 6 simply fail.
int32_t RoomRoulette::ScriptState() const {
    qorScript* script = Script();
    return script ? script->State() : -1;
}

// The lowest number in the session list is the head, whatever the list's order: 7, 3, 5 gives 3,
// even if the local player is 9. The local number counts only when the list is empty.
int32_t RoomRoulette::HeadPlayer() {
    qorGame* game = Game();
    if (!game) return 0;
    const GrowableArray<int32_t> list = game->GetSessionPlayers();
    int32_t head = game->GetMyPlayerNumber();
    bool any = false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const int32_t p = list.At(i, -1);
        if (!any || p < head) head = p;
        any = true;
    }
    return head;
}

void RoomRoulette::Init() {
    netHeadRoom::Init();
    qorGame* g = Game();
    if (g && g->musicSound) g->musicSound->PlayMusic(kMusic, 1.0f, 32000);
    struct Figure {
        int32_t view, x, y;
    };
    const Figure figures[5] = {
        {21, 25, 341}, {22, 554, 246}, {23, 125, 98}, {24, 464, 195}, {22, 305, 63}};
    for (int i = 0; i < 5; ++i) {
        ambient[i] =
            MakeAmbientActor(figures[i].view, figures[i].x, figures[i].y, 2, 6, 8, 30, 120);
    }
    exitArea = new NavFeature(2, -1, 400, 600, 640, 480);
    exitArea->SetPriority(600);
    // Online without a session there is no round to run: no player list and no script are made,
    // and the busy state must end here because state 3 will not come.
    if (online && !inSession) {
        if (g) g->EndBusy();
        return;
    }
    players.clear();
    if (g) {
        const GrowableArray<int32_t> list = g->GetSessionPlayers();
        for (int32_t i = 0; i < list.Count(); ++i) players.push_back(list.At(i, -1));
    }
    // One flag per player at the same index as in players; all start as not ready.
    ready.assign(players.size(), 0);
    warned = false;
    // The table and buttons do not exist yet, so this call relies on the null checks in
    // SetBettingOpen. Outside a session it also takes the Nevada rule from the settings.
    SetBettingOpen(false);
    SetScript(new RoomRouletteScript());
    tables::MakeLimitsBox(tables::Currency(g ? g->roomParams[0] : 0, false),
                          tables::Currency(g ? g->roomParams[1] : 0, false), kLimitsBoxX,
                          kLimitsBoxY);
}

// Called from state 2, after the entry scene is gone. The later states use the marker, the wheel
// picture and the bankroll without building them, so this must have run before them.
void RoomRoulette::BuildTable() {
    game = new Roulette_Game(*this);
    BankrollLayout layout;
    layout.plane = RoomPlane();
    layout.small = {156, 427, 357, 443};
    layout.largeLeft = 366;
    layout.largeRight = 554;
    layout.pileArea = {156, 455, 554, 471};
    layout.money = PlayerCash::Amount();
    layout.CreateChipGroups();
    bankroll = layout.bankroll;
    pile = layout.pile;
    bankroll->SetPriority(50);
    pile->SetPriority(51);
    game->Init();
    wheelPicture = new qorProp();
    wheelPicture->SetView(kWheelView);
    wheelPicture->MoveTo(0, 252);
    wheelPicture->Init();
    wheelPicture->SetPriority(30);
    wheelPicture->Show();
    auto setUp = [](qorButton& button, const char* text, int32_t y) {
        button.SetView(kButtonView);
        const uint8_t colours[4][3] = {{255, 255, 255}, {255, 0, 255}, {128, 128, 128}, {0, 0, 0}};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c) button.labelColors[k][c] = colours[k][c];
        button.SetText(text);
        button.MoveTo(kButtonX, y);
        button.Init();
        button.SetPriority(30);
        button.Show();
        // Buttons start disabled; SetBettingOpen enables them when state 4 opens the betting.
        button.Disable();
    };
    spinButton = new roulette::SpinButton();
    setUp(*spinButton, "&Spin", 412);
    // Heights are read after setUp has given the button its view. Each button overlaps the one
    // above by a pixel: with a height of 24, Spin at 412 puts Replay at 435 and Clear at 458.
    const int32_t spinHeight = spinButton->bottom - spinButton->top;
    replayButton = new roulette::ReplayButton();
    setUp(*replayButton, "&Replay", 411 + spinHeight);
    const int32_t replayHeight = replayButton->bottom - replayButton->top;
    clearButton = new roulette::ClearButton();
    setUp(*clearButton, "&Clear", replayButton->GetY() + replayHeight - 1);
    game->table->Show();
}

// Opening wipes the last round's spots, win flags and ready flags. Closing stores the bets through
// RememberBets before the draw. Both directions hide the marker and tolerate a table that is not
// built.
void RoomRoulette::SetBettingOpen(bool open) {
    bettingOpen = open;
    qorButton* buttons[3] = {spinButton, replayButton, clearButton};
    if (open) {
        for (qorButton* b : buttons)
            if (b) b->Enable();
        if (game) {
            game->ZeroSpots();
            game->ClearWinFlags();
            if (game->marker) game->marker->Hide();
        }
        // Flags left from the last round would make AllReady true at the first ready message.
        std::fill(ready.begin(), ready.end(), 0);
        EnableAllBets(false);
        return;
    }
    // In a session the local setting is not read, so the value set by the constructor stays.
    if (!inSession) nevada = Settings().nevadaCasinoRules;
    for (qorButton* b : buttons)
        if (b) b->Disable();
    if (game) {
        if (game->marker) game->marker->Hide();
        game->RememberBets();
    }
    DisableAllBets(false);
}

// Online, calls from anyone but the head end here, so every table can run the same script states
// and still only one number goes out. The value is not stored here; result is set when the message
// reaches HandleNetMsg.
void RoomRoulette::SendResult(int32_t value) {
    qorGame* g = Game();
    if (!g) return;
    if (online && !g->AmIHeadPlayer()) return;
    const auto bytes = MakeResultMsg(value);
    g->SendToAll(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

// Pressing Spin does not start the wheel directly. It sends a ready message, and the handler ends
// the betting once AllReady agrees. Outside state 4 the press is dropped.
void RoomRoulette::PressSpin() {
    if (ScriptState() != 4) return;
    if (qorGame* g = Game()) {
        const auto bytes = MakeTypeMsg(kReadyMsg);
        g->SendToAll(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    }
}

// Online, flags 1, 0 keep the betting open and 1, 1 close it. Off line a bet must also lie on the
// table: a press without one leaves the flag set but the betting open, and a later press checks
// again.
bool RoomRoulette::AllReady() const {
    for (uint8_t flag : ready)
        if (!flag) return false;
    if (!online) return game && game->AnyBet();
    return true;
}

bool RoomRoulette::HandleNetMsg(NetMsg& message) {
    // The base room handles the message first; its answer is returned for types this room does not
    // handle and for messages whose type cannot be read.
    const bool taken = netHeadRoom::HandleNetMsg(message);
    int32_t type = 0;
    if (!message.GetType(type)) return taken;
    const int32_t sender = message.Sender();
    auto indexOf = [&](int32_t player) {
        const auto it = std::find(players.begin(), players.end(), player);
        return it == players.end() ? -1 : static_cast<int32_t>(it - players.begin());
    };
    switch (type) {
    case kNetMsgPlayerLeft: {
        const int32_t i = indexOf(sender);
        if (i >= 0) {
            // Both lists lose the same index. Dropping an unready player can complete the set:
            // flags 1, 0 become 1, and state 4 ends below.
            players.erase(players.begin() + i);
            ready.erase(ready.begin() + i);
        }
        qorScript* script = Script();
        if (!script) return true;
        // The head left while the others waited for its result: the new head draws it.
        if (ScriptState() == 6 && Game() && Game()->AmIHeadPlayer())
            SendResult(static_cast<int32_t>(SceneRandom().Next(kResults)));
        else if (ScriptState() == 4 && AllReady())
            script->SetTicks(0);
        return true;
    }
    case kResultMsg: {
        int32_t value = -1;
        const int32_t state = ScriptState();
        // Results count from open betting to the end of the wait. A second result in the same
        // round finds state 7 or later and is ignored.
        if (state < 4 || state > 6 || !ReadResultMsg(message, value)) return true;
        // Only the head player's result counts.
        if (sender != HeadPlayer()) return true;
        // The head's clock can run out first. Its result then skips state 5 here, so the bets must
        // be closed before the jump to 7.
        if (state == 4) SetBettingOpen(false);
        result = value;
        Script()->ChangeState(7);
        return true;
    }
    case kReadyMsg: {
        DebugTrace(DebugPrintf("Net: Rdy  : %d\n", sender));
        const int32_t i = indexOf(sender);
        if (i < 0) return true;
        ready[i] = 1;
        if (ScriptState() == 4 && AllReady()) Script()->SetTicks(0);
        return true;
    }
    case kHelloMsg:
        // A repeated hello adds nothing. A new player starts as not ready, so AllReady waits for
        // him too.
        if (indexOf(sender) < 0) {
            players.push_back(sender);
            ready.push_back(0);
        }
        return true;
    default: return taken;
    }
}

void RoomRoulette::Say(int32_t cond, qorScript* caller) {
    MessageKey key(kRoomNumber, 1, 1, static_cast<uint16_t>(cond), 1);
    key.PickRandomSeq(remembered_);
    croupier.PlayNamed(key.AudioName(), 1.0f, 1, caller);
}

// Compares the cash with the table's lower limit; cash equal to the limit is enough. In a session
// the box opens once and no money is added here. Outside one it can open in each round and the
// refill goes to the bankroll.
void RoomRoulette::LowCashCheck() {
    qorGame* g = Game();
    if (!g) return;
    if (!(g->roomParams[0] > PlayerCash::Amount()) || tables::InfoBoxOpen()) return;
    if (inSession && warned) return;
    warned = true;
    tables::OpenLowMoneyBox(inSession, tables::EffectSound());
    if (!inSession && bankroll) bankroll->AddValue(tables::kRefill);
}

// ---------------------------------------------------------------------------------------
// The heads' remarks

namespace {

Heads* RoomHeads() { return CurrentHeads(); }

// A random head other than the ones already taken.
int32_t OtherHead(const uint8_t taken[4]) {
    // Draws until it hits a free head, so at least one entry of taken must be 0 or the loop never
    // ends.
    int32_t h = 0;
    do {
        h = static_cast<int32_t>(SceneRandom().Next(4));
    } while (taken[h]);
    return h;
}

}  // namespace

// Chooses who will comment on the result, by the attitude setting: none at 0, one head at 1 to 3,
// two at 4 or 5, three at 6 or 7, all four from 8.
void RoomRoulette::PickReactions() {
    std::fill(std::begin(remarkFlags), std::end(remarkFlags), 0);
    // The spin remarks use the same deadlines. A zero keeps SayReactions quiet until
    // StartRemarkDeadlines sets new times.
    std::fill(std::begin(remarkDeadlines), std::end(remarkDeadlines), 0);
    Heads* heads = RoomHeads();
    if (!heads) return;
    const int32_t attitude = Settings().attitudeMeter;
    if (attitude >= 1 && attitude <= 3) {
        remarkFlags[OtherHead(remarkFlags)] = 1;
    } else if (attitude == 4 || attitude == 5) {
        remarkFlags[OtherHead(remarkFlags)] = 1;
        // The first pick is already flagged, so the second must land on another head.
        remarkFlags[OtherHead(remarkFlags)] = 1;
    } else if (attitude == 6 || attitude == 7) {
        std::fill(std::begin(remarkFlags), std::end(remarkFlags), 1);
        remarkFlags[SceneRandom().Next(4)] = 0;
    } else if (attitude >= 8) {
        std::fill(std::begin(remarkFlags), std::end(remarkFlags), 1);
    }
    for (int32_t h = 0; h < 4; ++h) {
        if (!remarkFlags[h]) continue;
        remarkKeys[h] = MessageKey(0, 0, 1, 400, 0);
        heads->PreloadLine(h, remarkKeys[h]);
    }
}

// Spreads the flagged heads over the next 0 to 44 ticks so that they need not all start at once.
void RoomRoulette::StartRemarkDeadlines() {
    for (int32_t h = 0; h < 4; ++h)
        if (remarkFlags[h])
            remarkDeadlines[h] = static_cast<int32_t>(Now() + SceneRandom().Next(45));
}

void RoomRoulette::SayReactions() {
    Heads* heads = RoomHeads();
    if (!heads) return;
    for (int32_t h = 0; h < 4; ++h) {
        if (!remarkFlags[h] || !remarkDeadlines[h]) continue;
        // The signed difference stays right when the tick counter wraps: a deadline of 0xFFFFFFF0
        // seen at 0x10 gives 32 and is due, where a plain comparison would call it early.
        if (static_cast<int32_t>(Now() - static_cast<uint32_t>(remarkDeadlines[h])) < 0) continue;
        if (heads->IsSpeaking(h)) heads->StopVoice(h);
        heads->SayMessage(h, remarkKeys[h], nullptr);
        remarkDeadlines[h] = 0;
        // Clearing the flag is what lets state 11 finish once the last head has started its line.
        remarkFlags[h] = 0;
    }
}

bool RoomRoulette::AnyRemarkFlag() const {
    return std::any_of(std::begin(remarkFlags), std::end(remarkFlags), [](uint8_t f) { return f; });
}

bool RoomRoulette::AnyHeadSpeaking() const {
    Heads* heads = RoomHeads();
    if (!heads) return false;
    for (int32_t h = 0; h < 4; ++h)
        if (heads->IsSpeaking(h)) return true;
    return false;
}

void RoomRoulette::StopHeadVoices() {
    Heads* heads = RoomHeads();
    if (!heads) return;
    for (int32_t h = 0; h < 4; ++h)
        if (heads->IsSpeaking(h)) heads->StopVoice(h);
}

// A higher attitude means shorter waits: at 7 the factor is 2 and each head gets 20 to 219 ticks,
// at 1 it is 8 and the range is 80 to 879.
void RoomRoulette::PlanSpinRemarks() {
    if (!RoomHeads()) return;
    const int32_t a = 9 - Settings().attitudeMeter;
    for (int32_t& deadline : remarkDeadlines)
        deadline = static_cast<int32_t>(Now() + 10 * a + SceneRandom().Next(100 * a));
}

// Each call moves every head one step: a speaking head loses its deadline, a quiet one without a
// deadline gets one, and a due one speaks. At attitude 5 the new wait is 80 to 519 ticks. Attitude
// 0 keeps them all silent.
void RoomRoulette::SpinRemarks() {
    Heads* heads = RoomHeads();
    const int32_t attitude = Settings().attitudeMeter;
    if (!heads || attitude == 0) return;
    const int32_t c = 9 - attitude;
    for (int32_t h = 0; h < 4; ++h) {
        int32_t& deadline = remarkDeadlines[h];
        if (heads->IsSpeaking(h)) {
            deadline = 0;
            continue;
        }
        if (deadline == 0) {
            deadline = static_cast<int32_t>(Now() + 20 * c + SceneRandom().Next(110 * c));
        } else if (static_cast<int32_t>(Now() - static_cast<uint32_t>(deadline)) >= 0) {
            heads->SayRandomLine(h, 433, nullptr);
            deadline = 0;
        }
    }
}

void RoomRoulette::FadeHeadSounds() {
    Heads* heads = RoomHeads();
    if (!heads) return;
    for (int32_t h = 0; h < 4; ++h)
        if (!heads->IsSpeaking(h)) heads->FadeOutVoice(h, 45);
}

// ---------------------------------------------------------------------------------------
// The script

RoomRouletteScript::~RoomRouletteScript() { DeleteIntroduction(); }

// Runs in state 2 and again from the destructor, which covers a script dropped during the entry
// scene.
void RoomRouletteScript::DeleteIntroduction() {
    for (qorView*& view : introViews_) DisposeOwned(view);
    DisposeOwned(walker_);
    loop_.Stop(false);
}

void RoomRouletteScript::ChangeState(int32_t newState) {
    // The base call records the state before the null checks, so the state number moves on even
    // when no room or game is there.
    qorScript::ChangeState(newState);
    RoomRoulette* room = RoomRoulette::Current();
    qorGame* game = Game();
    if (!room || !game) return;
    const GameSettingsValues& settings = Settings();
    switch (newState) {
    case 0: {
        static int32_t rememberedGreeting = 0;
        // The greeting is picked now but handed to the announcer in state 1. The static memory
        // outlives this script, so it carries over to later visits.
        line_ = tables::PickGreeting(rememberedGreeting);
        auto* intro = new qorView();
        intro->SetView(5627);
        intro->MoveTo(0, 0);
        intro->Init();
        intro->SetPriority(2);
        intro->Show();
        introViews_[0] = intro;
        walker_ = tables::MakeAnnouncer(1, this);
        introViews_[1] = tables::MakePersonaFromBehind(320, 480, 6);
        auto* approach = new qorView();
        approach->SetView(5501);
        approach->MoveTo(14, 161);
        approach->Init();
        approach->SetPriority(5);
        approach->Show();
        introViews_[2] = approach;
        loop_.PlayLoop(32007, 0.9f, 32000);
        tables::PlayEntranceSound(game->effectSound);
        break;
    }
    case 1:
        // The end of the line cues (a line that cannot play cues a little later).
        tables::AnnouncerLeaves(walker_, line_, *this);
        break;
    case 2:
        DeleteIntroduction();
        // Ambient figures 2 and 4 stay; the other three make way for the table.
        for (int i : {0, 1, 3}) DisposeOwned(room->ambient[i]);
        room->BuildTable();
        if (game->minMaxDialog) game->minMaxDialog->Enable();
        SetTicks(0);
        break;
    case 3: {
        game->EndBusy();
        if (settings.dealerVoice) room->Say(131, nullptr);
        const auto hello = MakeTypeMsg(kHelloMsg);
        // Tells the other tables to add this player to their lists if they do not have him yet.
        game->SendToAll(hello.data(), static_cast<uint32_t>(hello.size()), false);
        SetTicks(20);
        break;
    }
    case 4:
        // Checked before the betting opens, so a refill is in the bankroll when bets can be
        // placed.
        room->LowCashCheck();
        room->SetBettingOpen(true);
        // Online the round closes by itself after this time. Off line no ticks are set, and the
        // betting waits for Spin.
        if (room->online) SetTicks(RoomRoulette::kRoundTicks);
        break;
    case 5:
        room->SetBettingOpen(false);
        // With the wheel shown, no number is drawn and no ticks are set here; the wheel's own
        // script takes over. Otherwise a number is drawn at once, and the ticks limit how long an
        // online table waits before state 6.
        if (!room->online && settings.showRouletteWheel) {
            room->wheelPicture->SetScript(new SpinRoulWheel_Script());
        } else {
            room->SendResult(static_cast<int32_t>(SceneRandom().Next(kResults)));
            SetTicks(room->online ? RoomRoulette::kResultWaitTicks : 0);
        }
        break;
    // The wait ended without a result, so the head draws again. No ticks are set: the script stays
    // here until a result message moves it to 7.
    case 6: room->SendResult(static_cast<int32_t>(SceneRandom().Next(kResults))); break;
    case 7:
        // The call is worked out and preloaded now so that it is ready to be spoken in state 9.
        room->croupierCond = CroupierCond(room->result);
        tables::PreloadSpeech(MessageKey(RoomRoulette::kRoomNumber, 1, 1,
                                         static_cast<uint16_t>(room->croupierCond), 1));
        room->PickReactions();
        SetTicks(0);
        break;
    case 8: {
        room->wheelPicture->SetCycle(new qorForward());
        qorProp* marker = room->game->marker;
        const Point at = MarkerPosition(room->result);
        marker->SetView(MarkerView(room->result));
        marker->MoveTo(at.x, at.y);
        marker->Show();
        marker->SetCycle(new qorForward());
        // The old history views go before the history changes, and new ones are made from the
        // changed list.
        room->game->DeleteHistoryViews();
        room->game->PushHistory();
        room->game->MakeHistoryViews();
        SetTicks(30);
        break;
    }
    case 9:
        room->StopHeadVoices();
        // The spoken call gets this script as its caller and no ticks are set; with the voice off,
        // 60 ticks take its place. Settling below does not wait for the call to end.
        if (settings.dealerVoice)
            room->Say(room->croupierCond, this);
        else
            SetTicks(60);
        room->game->marker->Show();
        room->game->Settle();
        break;
    case 10:
        room->wheelPicture->SetCycle(nullptr);
        // Started only now, so the heads picked in state 7 react after the croupier's call.
        room->StartRemarkDeadlines();
        SetTicks(0);
        break;
    case 11:
        if (room->AnyRemarkFlag()) {
            room->SayReactions();
            // Storing 10 makes the next cue run 11 again, so this state repeats until every
            // flagged head has spoken.
            SetNextState(*this, 11);
        }
        SetTicks(0);
        break;
    case 12:
        // The pause before the next round is a fixed 180 ticks in a session, whatever each
        // player's speed setting. Off line, speaking heads are checked again every 6 ticks; once
        // they are quiet, a gameSpeed of 5 with no flags left gives 12 * 15 = 180.
        if (room->inSession) {
            SetTicks(180);
        } else if (!CurrentHeads()) {
            SetTicks(0);
        } else if (room->AnyHeadSpeaking()) {
            SetNextState(*this, 12);
            SetTicks(6);
        } else {
            SetTicks(12 * (settings.gameSpeed + (room->AnyRemarkFlag() ? 0 : 10)));
        }
        break;
    case 13:
        room->game->ZeroSpots();
        room->game->ClearWinFlags();
        room->game->marker->SetCycle(nullptr);
        room->game->marker->Hide();
        // The next cue runs state 4, so later rounds skip the opening words and the hello of state
        // 3.
        SetNextState(*this, 4);
        SetTicks(0);
        break;
    default: break;
    }
}

void RegisterRouletteRoom() {
    // The maker ignores the table row; the room reads its limits from the game's roomParams in
    // Init.
    RegisterRoomMaker(RoomRoulette::kRoomNumber,
                      [](const RoomRow&) -> qorRoom* { return new RoomRoulette(); });
}
