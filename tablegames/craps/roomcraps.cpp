/*
 * Runs the craps room: its scenery and entry scene, the list of players, the exchange of messages
 * that starts a roll, the other heads' yells and remarks, and the script behind the stick man's
 * calls. A ready message leads through PlayerReady and AllReady to SendRoll; the roll message
 * leads through TakeRoll to ThrowRoll, which starts the roll script on the table's throw prop.
 * Online, the listed player with the lowest number is the head, and his dice count at each table.
 * The entry script hands over to the table script, whose first state makes the table and admits
 * the joins that came early. Until then tableReady is false and rolls are ignored.
 */
#include "tablegames/craps/roomcraps.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/motion.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/crapsmsgs.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/stickman.h"
#include "tablegames/craps/stickmanlines.h"
#include "world/playercash.h"
#include "world/roomtable.h"

using namespace craps;

// True from the table script's first state until the room is destroyed; joins are put aside and
// rolls ignored while it is false.
bool RoomCraps::tableReady = false;

namespace {

RoomCraps* g_current = nullptr;

qorGame* Game() { return qorGame::Instance(); }

uint32_t Now() { return GameTime(); }

// The signed difference keeps the test right when the tick counter wraps: with a deadline of
// 0xFFFFFFFB and a time of 5, the difference is 10, so the deadline has passed.
bool Passed(uint32_t deadline) { return static_cast<int32_t>(Now() - deadline) >= 0; }

void GoOn(qorScript* cue) { ScriptRef(cue).CueAtNextDoit(); }

void Send(const unsigned char* bytes, uint32_t size) {
    if (qorGame* g = Game()) g->SendToAll(bytes, size, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The yells' holder

StupidHackProp::~StupidHackProp() { AddScript(nullptr); }

void StupidHackProp::Doit() {
    qorProp::Doit();
    // Runs over a copy and tests each script before its turn, because one script's Doit may add
    // others or dispose of them; dead ones are removed afterwards.
    for (qorScript* script : std::vector<qorScript*>(scripts_))
        if (qorScript::IsAlive(script)) script->Doit();
    scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(),
                                  [](qorScript* s) { return !qorScript::IsAlive(s); }),
                   scripts_.end());
}

// A null script means clear: the living scripts are disposed of, newest first, and the list is
// emptied. The destructor relies on this.
void StupidHackProp::AddScript(qorScript* script) {
    if (script) {
        script->Init(this);
        scripts_.push_back(script);
        return;
    }
    for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it)
        if (qorScript::IsAlive(*it)) DisposeLater(*it);
    scripts_.clear();
}

// The state number is not used: each cue either ends the script, waits for a busy head or starts
// another line. The script passes itself as the line's cue, so yells follow one another until
// StopYells sets the flag.
void YellScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomCraps* room = RoomCraps::Current();
    Heads* heads = CurrentHeads();
    if (!room || room->yellStop || !heads) {
        DisposeLater(this);
        return;
    }
    if (heads->IsSpeaking(head_)) {
        SetTicks(1);
        return;
    }
    // Shooter 0, which SendRoll sends, makes head 3 the shooter, so that head draws from 311 and
    // the others from 312; shooter 2 would make it head 0.
    const int32_t shooterHead = room->shooter <= 0 ? 3 : room->shooter - 2;
    heads->SayRandomLine(head_, head_ == shooterHead ? 311 : 312, this);
}

// ---------------------------------------------------------------------------------------
// The room

RoomCraps* RoomCraps::Current() { return g_current; }

RoomCraps::RoomCraps() {
    onlineOnly = false;
    qorGame* game = Game();
    if (game) {
        game->SetWindowTitle(MessageKey(500, 28, 4, 1, 1).GetText());
        // Paired with EndBusy in the entry scene's last state, or in Init when an online room has
        // no session yet.
        game->BeginBusy();
    }
    SetPic(kPicture);
    g_current = this;
    tableReady = false;
    const GameSettingsValues& settings = tables::Settings();
    freeOdds = settings.crapsFreeOdds;
    takeMaxOdds = settings.crapsTakeMaxOdds;
    if (game && game->musicSound) game->musicSound->PlayMusic(kMusic, 1.0f, 32000);
    shooter = -1;
    yellStop = true;
    inGame = false;
    deadline = Now() + kFirstPatience;
}

RoomCraps::~RoomCraps() {
    qorGame* game = Game();
    if (game) game->SetWindowTitle(nullptr);
    // tableReady is set just before the table is made, so it tells whether there is a table to
    // delete.
    if (tableReady) {
        delete table;
        table = nullptr;
    }
    tableReady = false;
    SetScript(nullptr);
    if (game && game->voiceSound.IsPlaying()) game->voiceSound.FadeTo(30, 0.0f);
    crowd.Stop(false);
    DisposeOwned(waitingText);
    DisposeOwned(yells);
    // Cleared only if it still points here, so a room made before this one was destroyed stays
    // current.
    if (g_current == this) g_current = nullptr;
}

RoomCrapsScript* RoomCraps::TableScript() const { return dynamic_cast<RoomCrapsScript*>(Script()); }

void RoomCraps::Init() {
    netHeadRoom::Init();
    qorGame* g = Game();
    auto* balcony = new qorView();
    balcony->SetView(50200);
    balcony->MoveTo(0, 0);
    balcony->Init();
    balcony->SetPriority(1);
    balcony->Show();
    struct Figure {
        int32_t view, x, y;
    };
    const Figure figures[5] = {
        {20, 0, 283}, {21, 494, 340}, {22, 150, 78}, {23, 481, 104}, {24, 441, 124}};
    for (int i = 0; i < 5; ++i)
        ambient[i] =
            MakeAmbientActor(figures[i].view, figures[i].x, figures[i].y, 1, 6, 8, 30, 120);
    exitArea = new NavFeature(2, -1, 400, 600, 640, 480);
    exitArea->SetPriority(600);
    // Without a session only the scenery is set up; no entry script will run, so the busy state
    // must be ended here.
    if (online && !inSession) {
        if (g) g->EndBusy();
        return;
    }
    SetScript(new PreRoomCrapsScript());
    yells = new StupidHackProp();
    yells->Init();
    yells->Hide();
    MinMax* box = tables::MakeLimitsBox(tables::Currency(g ? g->roomParams[0] : 0, false),
                                        tables::Currency(g ? g->roomParams[1] : 0, false), 4, 200);
    if (box) box->Enable();
}

void RoomCraps::Doit() {
    netHeadRoom::Doit();
    // Starts one waiting roll per pass at most; the throw it starts holds back the next until it
    // has been paid.
    if (!pendingRolls.empty() && table && !ThrowUnderWay()) {
        const Roll roll = pendingRolls.front();
        pendingRolls.erase(pendingRolls.begin());
        ThrowRoll(roll);
    }
    if (!online) return;
    // inGame turns true when the first roll is thrown here; the branch after it then runs once,
    // removes the notice and brings back the dice that the waiting hid.
    if (joinedWhileRunning && !inGame)
        WaitForTheGame();
    else if (waitingText) {
        DisposeOwned(waitingText);
        crowd.Stop(false);
        if (table) {
            table->ShowDice();
            table->ShowPanelDice();
        }
    }
    // When the players' time is up, the head counts the listed players as ready, so a silent one
    // cannot hold up the table. The copy is needed because PlayerReady can change the list; the
    // roll it sends sets a new deadline.
    if (Passed(deadline) && AmIHead())
        for (int32_t player : std::vector<int32_t>(players)) PlayerReady(player);
}

void RoomCraps::WaitForTheGame() {
    if (!waitingText) {
        waitingText = new qorText();
        waitingText->SetFont(68);
        waitingText->SetWidth(640);
        waitingText->SetText(MessageKey(450, 27, 1, 419, 1).GetText());
        waitingText->Init();
        waitingText->FitToText();
        waitingText->SetWidth(waitingText->Width() + 4);
        waitingText->SetHeight(waitingText->Height() + 4);
        waitingText->MoveTo((640 - waitingText->Width()) / 2, 10);
        waitingText->SetPriority(600);
        waitingText->SetBackgroundColor(0x390057);
        waitingText->SetTextColor(0xFFFFFF);
        pulseLevel = 100;
        pulseStep = -10;
        lastPulse = Now();
        nextCrowd = Now();
    }
    // The text fades between white and its own background colour: level 100 gives 255, 255, 255,
    // level 50 gives 156, 127, 171 and level 0 gives 57, 0, 87, which is 0x390057. The step turns
    // round at both ends.
    if (Now() - lastPulse >= 2) {
        lastPulse = Now();
        pulseLevel += pulseStep;
        if (pulseLevel <= 0 || pulseLevel >= 100) pulseStep = -pulseStep;
        pulseLevel = std::clamp(pulseLevel, 0, 100);
        const uint32_t r = static_cast<uint32_t>(57 + pulseLevel * 198 / 100);
        const uint32_t gr = static_cast<uint32_t>(pulseLevel * 255 / 100);
        const uint32_t b = static_cast<uint32_t>(87 + pulseLevel * 168 / 100);
        waitingText->SetTextColor(r << 16 | gr << 8 | b);
        waitingText->MarkChanged();
    }
    static int32_t lastCrowd = -1;
    if (crowd.IsPlaying()) {
        // Pushed forward while a voice is heard, so the next attempt comes about 600 ticks after
        // it ends.
        nextCrowd = Now() + 600;
    } else if (Passed(nextCrowd)) {
        if (ShouldCharacterSpeak()) {
            int32_t line = 0;
            // Draws again until the line differs from the last one; the static keeps that memory
            // across passes and visits.
            do {
                line = SceneRandom().Range(1, 13);
            } while (line == lastCrowd);
            lastCrowd = line;
            const MessageKey key = line <= 3   ? MessageKey(450, 29, 1, 419, line)
                                   : line <= 6 ? MessageKey(400, 33, 1, 419, line - 3)
                                               : MessageKey(830, 27, 1, 419, line - 5);
            tables::PlaySpeech(&crowd, key, 1.0f, 30000);
        } else {
            nextCrowd = Now() + 600;
        }
    }
    // Repeated on each pass, because the table script shows the dice in its state 2 even for a
    // player who is still waiting.
    if (table) {
        table->HideDice();
        table->HidePanelDice();
        if (table->throwProp) table->throwProp->Hide();
    }
}

bool RoomCraps::HandleNetMsg(NetMsg& message) {
    const bool taken = netHeadRoom::HandleNetMsg(message);
    int32_t type = 0;
    if (!message.GetType(type)) return taken;
    const int32_t sender = message.Sender();
    switch (type) {
    case kNetMsgPlayerLeft: {
        const auto it = std::find(players.begin(), players.end(), sender);
        if (it != players.end()) {
            // ready goes first: its index is taken from the iterator, which the erase on players
            // makes invalid.
            ready.erase(ready.begin() + (it - players.begin()));
            players.erase(it);
        }
        return true;
    }
    case kReadyMsg: PlayerReady(sender); return true;
    case kRollMsg: TakeRoll(message); return true;
    case kJoinMsg: AddPlayer(sender); return true;
    default: return taken;
    }
}

// Before joining, a player sends no ready, so the others' rolls do not count him.
void RoomCraps::SendReady() {
    if (!inGame) return;
    const auto bytes = MakeTypeMsg(kReadyMsg);
    Send(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void RoomCraps::JoinGame() {
    const auto bytes = MakeTypeMsg(kJoinMsg);
    Send(bytes.data(), static_cast<uint32_t>(bytes.size()));
    inGame = true;
}

// Gives the player's index in the list, the old one for a player already listed, or -1 while there
// is no table.
int32_t RoomCraps::AddPlayer(int32_t player) {
    if (!tableReady) {
        // A join that comes before the table is made counts once it is: otherwise a
        // player who saw no other join would take himself for the head and roll alone.
        if (std::find(earlyJoins.begin(), earlyJoins.end(), player) == earlyJoins.end())
            earlyJoins.push_back(player);
        return -1;
    }
    const auto it = std::find(players.begin(), players.end(), player);
    if (it != players.end()) return static_cast<int32_t>(it - players.begin());
    qorGame* g = Game();
    // Answers a newcomer with this player's own join so that he lists us too. The exchange ends
    // there, because a join from a listed player returns above.
    if (online && g && player != g->GetMyPlayerNumber() && inGame) {
        const auto bytes = MakeTypeMsg(kJoinMsg);
        g->SendToPlayer(player, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // players and ready run in parallel, so an entry must be added to or erased from both.
    players.push_back(player);
    ready.push_back(0);
    return static_cast<int32_t>(players.size()) - 1;
}

// The head is the lowest listed number: of 3, 5 and 8 it is 3, and asking about 5 gives false.
// This is not a pure test: a lowest player who has left the session is dropped from both lists, so
// a later call can find the next one.
bool RoomCraps::IsHead(int32_t player) {
    bool listed = false;
    for (int32_t p : players) {
        if (p < player) return false;
        if (p == player) listed = true;
    }
    if (!listed) return false;
    qorGame* g = Game();
    if (g && g->IsSessionPlayer(player)) return true;
    const auto it = std::find(players.begin(), players.end(), player);
    ready.erase(ready.begin() + (it - players.begin()));
    players.erase(it);
    return false;
}

bool RoomCraps::AmIHead() {
    qorGame* g = Game();
    return IsHead(g ? g->GetMyPlayerNumber() : 0);
}

void RoomCraps::PlayerReady(int32_t player) {
    if (!inGame) return;
    auto it = std::find(players.begin(), players.end(), player);
    if (it == players.end()) {
        DebugTrace(DebugPrintf(
            "DOH! Craps missed player %d's join message.\nvPlayerReady is adding him now.\n",
            player));
        if (AddPlayer(player) < 0) return;
        // Looked up again because AddPlayer's push_back may have invalidated the iterator.
        it = std::find(players.begin(), players.end(), player);
    }
    ready[static_cast<size_t>(it - players.begin())] = 1;
    if (AllReady()) SendRoll();
}

// Offline the answer is yes at once. Online, an unready player still in the session makes it
// false, while one who has gone is dropped and the scan starts over, so he cannot block the roll.
bool RoomCraps::AllReady() {
    if (!inGame) return false;
    if (!online) return true;
    qorGame* g = Game();
    for (size_t i = 0; i < players.size();) {
        if (ready[i]) {
            ++i;
            continue;
        }
        if (g && g->IsSessionPlayer(players[i])) return false;
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
        ready.erase(ready.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    return true;
}

void RoomCraps::SendRoll() {
    if (!inGame || !tableReady || !table) return;
    // Each table reaches this point when it sees everyone ready, but only the head sends, so one
    // roll goes out.
    if (online && !AmIHead()) return;
    Roll roll;
    roll.die1 = table->die1;
    roll.die2 = table->die2;
    // At the come-out the point field holds the last total; no point is sent then.
    roll.point = table->rules.phase == 2 ? table->rules.point : 0;
    roll.shooter = 0;
    const auto bytes = MakeRollMsg(roll);
    Send(bytes.data(), static_cast<uint32_t>(bytes.size()));
    deadline = Now() + kFirstPatience;
}

void RoomCraps::TakeRoll(const NetMsg& message) {
    if (!tableReady || !table) return;
    Roll roll;
    if (!ReadRollMsg(message, roll)) return;
    deadline = Now() + kPatience;
    // A player not yet in the game takes the roll from whoever sends it, since that first roll is
    // what brings him in; afterwards only the head's rolls count.
    if (inGame && !IsHead(message.Sender())) return;
    // A roll that comes while this table still throws the last one (the head may be a
    // roll ahead: a ready sent again after a wait counts for the next roll) waits for
    // that throw's end, so that every table throws and settles every roll in order.
    if (ThrowUnderWay()) {
        if (pendingRolls.size() < kMostPendingRolls) pendingRolls.push_back(roll);
        return;
    }
    ThrowRoll(roll);
}

bool RoomCraps::ThrowUnderWay() const {
    auto* script = dynamic_cast<RollDice_Script*>(
        table && table->throwProp ? table->throwProp->Script() : nullptr);
    // States 1 to 7 count, from the roll taken to the roll paid. A script waiting in state 0,
    // which stores -1, or resting in state 8 or 9 can take a new roll. The loops in states 4 and 5
    // store 3 and 4 and so stay inside the range.
    return script && script->State() >= RollDice_Script::kTaken &&
           script->State() < RollDice_Script::kPay + 1;
}

void RoomCraps::ThrowRoll(const Roll& roll) {
    auto* script =
        dynamic_cast<RollDice_Script*>(table->throwProp ? table->throwProp->Script() : nullptr);
    // A player who joins late, or whose last roll script has run out, has no script to take the
    // roll, so one is started and fetched again.
    if (!script || script->State() > RollDice_Script::kDone) {
        table->rolling = 0;
        table->StartRoll();
        script = dynamic_cast<RollDice_Script*>(table->throwProp->Script());
    }
    // The message's dice replace those this table drew for itself, and its point replaces the
    // local one, so tables agree even after a late join. This must come before the script's state
    // 1 starts the throw.
    table->die1 = static_cast<int16_t>(roll.die1);
    table->die2 = static_cast<int16_t>(roll.die2);
    table->SetPoint(roll.point);
    shooter = roll.shooter;
    if (RoomCrapsScript* tableScript = TableScript())
        tableScript->ChangeState(RoomCrapsScript::kRollBegins);
    if (script) script->ChangeState(RollDice_Script::kTaken);
    if (!inGame) JoinGame();
    ClearReady();
}

void RoomCraps::ClearReady() { std::fill(ready.begin(), ready.end(), 0); }

void RoomCraps::StartYells() {
    // Cleared before the scripts are added, since a yell script that finds it set disposes of
    // itself.
    yellStop = false;
    if (online || !yells) return;
    // Half the attitude setting, rounded down, caps the yelling heads: 5 allows two, 1 allows
    // none.
    const int32_t most = tables::Settings().attitudeMeter / 2;
    int32_t started = 0;
    for (int32_t h = 0; h < kHeadSlots; ++h)
        if (ShouldCharacterSpeak() && started < most) {
            yells->AddScript(new YellScript(h));
            ++started;
        }
}

void RoomCraps::StopYells() { yellStop = true; }

// Lets at most one head remark on the roll, the first silent one from a random start. The cue goes
// on either way: with the spoken line, or through GoOn when nobody speaks, without which the table
// script would not be cued here.
void RoomCraps::HeadsReactToRoll(qorScript* cue) {
    Heads* heads = CurrentHeads();
    if (!online && heads && table && ShouldCharacterSpeak()) {
        const int32_t start = static_cast<int32_t>(SceneRandom().Next(4));
        for (int32_t k = 0; k < kHeadSlots; ++k) {
            const int32_t h = (start + k) % kHeadSlots;
            if (heads->IsSpeaking(h)) continue;
            const int32_t t = table->die1 + table->die2;
            const int32_t p = table->rules.phase == 2 ? table->rules.point : 0;
            const bool drawn = !(t == p || (p == 0 && (t == 7 || t == 11))) && t != 2 && t != 3 &&
                               t != 12 && t != 11;
            const int32_t line =
                ReactionLine(t, p, drawn ? static_cast<int32_t>(SceneRandom().Next(3)) : 0);
            heads->SayRandomLine(h, shooter >= 1 && h == shooter ? line : line + 1, cue);
            return;
        }
    }
    GoOn(cue);
}

void RoomCraps::UpdateMoney() {
    if (!table) return;
    // Counted afresh from the table, replacing whatever was added to money before; RefillCheck
    // reads this figure, so it should follow this call.
    money = table->MoneyOnTable();
    PlayerCash::SetAmount(PlayerCash::Amount() < 0 ? 0 : money);
    PlayerCash::Save(false);
}

// True means the player is below the minimum, whether or not chips were given now: with a minimum
// of 5, money of 4 gives true and 5 gives false. A session grants one refill, and an open box
// holds back a second.
bool RoomCraps::RefillCheck() {
    qorGame* g = Game();
    if (!g || !table) return false;
    if (!(money < g->roomParams[0])) return false;
    if (inSession && refillGiven) return true;
    if (tables::InfoBoxOpen()) return true;
    refillGiven = true;
    tables::OpenLowMoneyBox(inSession, &g->voiceSound);
    if (bankroll) bankroll->AddValue(tables::kRefill);
    return true;
}

// ---------------------------------------------------------------------------------------
// The entry scene

PreRoomCrapsScript::~PreRoomCrapsScript() { DeleteScene(); }

// Runs in the last state and again from the destructor, so it must stay harmless when repeated.
void PreRoomCrapsScript::DeleteScene() {
    DisposeOwned(edge_);
    DisposeOwned(persona_);
    DisposeOwned(walker_);
    for (qorSound& sound : sounds_) sound.Stop(false);
}

void PreRoomCrapsScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomCraps* room = RoomCraps::Current();
    qorGame* game = Game();
    if (!room || !game) return;
    // A player joining a running game skips the announcer and greeting; those states pass straight
    // on with zero ticks.
    const bool running = room->joinedWhileRunning;
    switch (newState) {
    case 0: {
        edge_ = new qorView();
        edge_->SetView(501);
        edge_->MoveTo(0, 120);
        edge_->Init();
        edge_->SetPriority(100);
        edge_->Show();
        persona_ = tables::MakePersonaFromBehind(320, 480, 6);
        static int32_t rememberedGreeting = 0;
        greeting_ = tables::PickGreeting(rememberedGreeting);
        SetTicks(0);
        break;
    }
    case 1:
        if (running) {
            SetTicks(0);
            break;
        }
        walker_ = tables::MakeAnnouncer(0, this);
        tables::PlayEntranceSound(&sounds_[0]);
        sounds_[1].PlayLoop(32007, 1.0f, 32000);
        break;
    case 2:
        if (running) {
            SetTicks(0);
            break;
        }
        // The greeting's sound carries this script as its cue, so the scene closes when the speech
        // ends.
        if (walker_) walker_->SetMotion(new MoveToIn(nullptr, -203, -104, 12));
        sounds_[2].PlayMessage(greeting_.module, greeting_.noun, greeting_.verb, greeting_.cond,
                               greeting_.seq, 1.0f, 30000, this);
        break;
    case 3:
        DeleteScene();
        DisposeOwned(room->ambient[0]);
        game->EndBusy();
        // Kept last because the new script takes this one's place in the room.
        room->SetScript(new RoomCrapsScript());
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// The table script

RoomCrapsScript::RoomCrapsScript() = default;

RoomCrapsScript::~RoomCrapsScript() { delete stickMan_; }

void RoomCrapsScript::SetNextState(int32_t state) { qorScript::ChangeState(state - 1); }

void RoomCrapsScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomCraps* room = RoomCraps::Current();
    qorGame* game = Game();
    if (!room || !game) return;
    // Still null in state 0, which makes the table and therefore works through room->table.
    Craps_Game* table = room->table;
    const bool voice = tables::Settings().dealerVoice;
    switch (newState) {
    case 0: {
        auto* felt = new qorView();
        felt->SetView(500);
        felt->MoveTo(0, 160);
        felt->Init();
        felt->SetPriority(100);
        felt->Show();
        // Must precede the AddPlayer calls below; while it is false they would put the players
        // back among the early joins.
        RoomCraps::tableReady = true;
        room->money = PlayerCash::Amount();
        room->table = new Craps_Game(*room);
        room->table->SetUpTable();
        room->table->tableMinimum = game->roomParams[0];
        room->table->tableMaximum = game->roomParams[1];
        room->table->rules.settings.tableMinimum = game->roomParams[0];
        room->table->rules.settings.tableMaximum = game->roomParams[1];
        room->table->throwProp->MoveTo(0, 117);
        stickMan_ = new CrapsStickMan();
        for (int32_t player : std::vector<int32_t>(room->earlyJoins)) room->AddPlayer(player);
        room->earlyJoins.clear();
        SetTicks(0);
        break;
    }
    case 1: SetTicks(0); break;
    case 2:
        if (!table) break;
        table->throwProp->MoveTo(0, 117);
        table->throwProp->Hide();
        table->ShowDice();
        // A player who joined a running game takes neither branch, so the script rests here until
        // ThrowRoll runs kRollBegins. Online without a session, the state is tried again after 60
        // ticks.
        if (!room->online || (room->inSession && !room->joinedWhileRunning)) {
            room->JoinGame();
            SetTicks(0);
        } else if (!room->inSession) {
            SetNextState(2);
            SetTicks(60);
        }
        break;
    case kRollBegins:
        if (voice && stickMan_) {
            SetNextState(8);
            stickMan_->SayNewRoll(this);
        }
        break;
    // The throw prop's script gets the cue here, not this one, because it is the roll that waits
    // for the call.
    case kComeOutCall:
        if (stickMan_ && table) stickMan_->SayNewRoll(table->throwProp->Script());
        break;
    case kPointCall:
        if (!stickMan_ || !table) break;
        // One call in three leaves out the number.
        if (SceneRandom().Next(3) == 0)
            stickMan_->SayPointRoll(table->throwProp->Script());
        else
            stickMan_->SayPointRollNumber(table->throwProp->Script(), table->rules.point);
        break;
    case kOutcome:
        if (!table || !stickMan_) break;
        room->UpdateMoney();
        switch (table->outcome) {
        case Craps_Game::kSevenWinner:
            table->outcome = 0;
            SetNextState(8);
            stickMan_->SaySevenWinner(this);
            break;
        case Craps_Game::kSevenOut:
            table->outcome = 0;
            SetNextState(7);
            stickMan_->SaySevenOut(this);
            break;
        case Craps_Game::kOtherRoll:
            // A come-out roll of 4 and 2 has newPoint set and totals 6, so the roll is called
            // first and state 7 then announces the point. outcome is cleared in these cases so
            // that it is spoken once.
            if (table->newPoint && IsPointNumber(table->die1 + table->die2)) {
                table->announce = Craps_Game::kAnnouncePoint;
                table->newPoint = 0;
            }
            table->outcome = 0;
            SetNextState(7);
            stickMan_->SayRoll(this, table->die1, table->die2);
            break;
        default:
            SetNextState(8);
            SetTicks(0);
            break;
        }
        table->rolling = 0;
        break;
    case 7:
        if (!table) break;
        room->UpdateMoney();
        if (table->announce == Craps_Game::kAnnouncePoint && stickMan_) {
            table->newPoint = 0;
            table->announce = 0;
            SetNextState(8);
            stickMan_->SayPointIs(this, table->rules.point);
        } else {
            SetTicks(20);
        }
        break;
    case 8: SetTicks(45); break;
    case kIdle:
        if (!table || room->RefillCheck()) break;
        if (!voice) break;
        // Names this state again before waiting, so it repeats: while no point is set, each pass
        // has a one in 20 chance of a call, otherwise it looks again after 5 ticks. A short
        // bankroll or a silent dealer ends the loop above.
        SetNextState(kIdle);
        if (table->rules.phase == 2 || SceneRandom().Next(20) != 0)
            SetTicks(5);
        else if (stickMan_)
            stickMan_->SayComingOut(this);
        break;
    default: break;
    }
}

void RegisterCrapsRoom() {
    // The table row is ignored, since the room reads its limits from the game's roomParams.
    RegisterRoomMaker(RoomCraps::kRoomNumber,
                      [](const RoomRow&) -> qorRoom* { return new RoomCraps(); });
}
