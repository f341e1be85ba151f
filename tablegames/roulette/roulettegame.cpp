/*
 * Runs the betting side of the roulette table: it builds the felt and one chip stack per spot,
 * then lays, clears, replays and settles the bets. The spots' own values are the record of the
 * stakes; CurrentStakes copies them out for the layout rules and Settle writes the outcome back.
 * The room supplies the bankroll, pile, result and betting flag. In a round, RememberBets has to
 * run before Settle, because settling replaces stakes with winnings, and the spots have to be
 * emptied with ZeroSpots before betting opens again.
 */
#include "tablegames/roulette/roulettegame.h"

#include <cstdio>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/room.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/roulette/roomroulette.h"
#include "world/playercash.h"

using namespace roulette;

// The script dropped here is not put back by Show; whoever shows the felt again must set one if it
// is needed.
void Roulette_Table::Hide() {
    if (RoomRoulette* room = RoomRoulette::Current())
        if (room->bankroll) room->bankroll->Hide();
    HideAllBets();
    SetScript(nullptr);
    qorProp::Hide();
}

void Roulette_Table::Show() {
    qorProp::Show();
    if (RoomRoulette* room = RoomRoulette::Current())
        if (room->bankroll) room->bankroll->Show();
    ShowAllBets();
}

Roulette_Game::Roulette_Game(RoomRoulette& room) : room_(room) {}

// The spots' bets are left alone, since the room's plane owns them and would delete them a second
// time.
Roulette_Game::~Roulette_Game() {
    DeleteHistoryViews();
    DisposeOwned(marker);
    DisposeOwned(table);
}

// Static, so the last draw outlives a single game; -1 matches no draw and leaves the first one
// free.
int32_t& Roulette_Game::LastRemark() {
    static int32_t last = -1;
    return last;
}

// Meant to run once per game: the felt, marker and history pointers are overwritten without
// deleting what they held.
void Roulette_Game::Init() {
    table = new Roulette_Table();
    table->SetView(kFeltView);
    table->MoveTo(0, 160);
    table->Init();
    table->SetPriority(15);
    table->Show();
    for (int32_t s = 0; s < kSpots; ++s) {
        RouletteSpot& spot = spots_[s];
        const Payout payout = SpotPayout(s);
        spot.numerator = payout.numerator;
        spot.denominator = payout.denominator;
        const SpotRect r = SpotArea(s);
        // The chip's corner lies 6 pixels left of and above the middle of the spot. Spot 17 covers
        // x 289 to 303 and y 255 to 278, which gives 290, 260.
        spot.chipX = (r.left + r.right) / 2 - 6;
        spot.chipY = (r.top + r.bottom) / 2 - 6;
        BetSpotLayout layout{
            room_.RoomPlane(), {r.left, r.top, r.right, r.bottom}, room_.bankroll, room_.pile, 0};
        // The check captures this game, so a bet must not be offered chips once the game is
        // deleted.
        spot.bet = MakeBetOnTable(
            layout,
            [this](double value, double amount, double) { return CheckSpot(value, amount); }, 0);
        spot.bet->SetValue(0);
        spot.bet->Init();
        spot.bet->Show();
        spot.bet->SetPriority(240);
        if (IsSmallSpot(s)) spot.bet->oneColumn = 1;
        DebugTrace(DebugPrintf("BetSpot %3d (%3d, %3d) to (%3d, %3d)\n", s, r.left, r.top, r.right,
                               r.bottom));
    }
    RememberBets();
    marker = new qorProp();
    marker->SetView(kMarkerNumberView);
    marker->MoveTo(0, 0);
    marker->Init();
    marker->SetPriority(30);
    marker->cycleSpeed = 15;
    marker->Hide();
    history_ = roulette::History();
    historyViews_.fill(nullptr);
}

// Without a game both limits are 0, so every positive total counts as above the maximum and is
// refused. An answer of -1 refuses silently; only positive answers are spoken.
bool Roulette_Game::CheckSpot(double value, double amount) {
    qorGame* game = qorGame::Instance();
    const double minimum = game ? game->roomParams[0] : 0;
    const double maximum = game ? game->roomParams[1] : 0;
    const int32_t answer = SpotCheck(value, amount, minimum, maximum);
    if (answer > 0) Remark(answer);
    return answer == 0;
}

void Roulette_Game::Remark(int32_t cond) {
    int32_t& last = LastRemark();
    int32_t k = 0;
    // Draws again until the number differs from the last one, so the same variant is not heard
    // twice running.
    do {
        k = SceneRandom().Range(1, 5);
    } while (k == last);
    last = k;
    // Draws 1 to 3 are variants of the 450 key; higher draws count from 1 again under 500, so 4
    // becomes variant 1.
    const MessageKey key = k <= 3 ? MessageKey(450, 1, 1, static_cast<uint16_t>(cond), k)
                                  : MessageKey(500, 1, 1, static_cast<uint16_t>(cond), k - 3);
    tables::PlaySpeech(tables::EffectSound(), key, 1.0f, 30000);
}

Stakes Roulette_Game::CurrentStakes() const {
    Stakes stakes{};
    for (int32_t s = 0; s < kSpots; ++s)
        if (spots_[s].bet) stakes[s] = spots_[s].bet->GetValue();
    return stakes;
}

// The stakes are copied before any spot changes, so the whole settlement works from the bets as
// they were laid. A result outside the wheel, such as the waiting value -1, pays nothing.
bool Roulette_Game::Settle() {
    const int32_t r = room_.result;
    if (r < 0 || r >= kResults) return false;
    const Stakes stakes = CurrentStakes();
    const Settlement outcome = roulette::Settle(stakes, r, room_.nevada);
    for (int32_t s = 0; s < kSpots; ++s) {
        RouletteSpot& spot = spots_[s];
        if (!spot.bet) continue;
        if (outcome.winning[s]) {
            if (stakes[s] > 0 && outcome.felt[s] > stakes[s])
                DebugTrace(DebugPrintf("Bet of %10.2f wins %10.2f\n", stakes[s], outcome.felt[s]));
            // The winnings (or the half kept) stand beside the stake; nothing comes from
            // the bankroll.
            spot.bet->unbounded = 1;
            // Only the difference is added: 10 on a single number grows by 350 to 360, while a
            // halved even-money bet of 10 changes by -5.
            spot.bet->AddValue(outcome.felt[s] - stakes[s]);
            spot.bet->unbounded = 0;
            spot.winning = 1;
        } else {
            spot.bet->SetValue(0);
        }
    }
    // The amount paid includes the stake, which left the player's money when it was laid. From
    // here on the chips on the felt are only a display of money already credited.
    if (outcome.paid > 0 && room_.bankroll) room_.bankroll->AddValue(outcome.paid);
    ShowAllBetValues(true);
    UpdateCash();
    return outcome.paid > 0;
}

// The total must be taken before the spots are zeroed. The betting check also keeps settled chips
// from being credited twice.
void Roulette_Game::ClearBets() {
    if (!room_.bettingOpen) return;
    if (room_.bankroll) room_.bankroll->AddValue(TotalBet());
    ZeroSpots();
}

void Roulette_Game::ReplayBets() {
    if (!room_.bettingOpen) return;
    if (!ReplayNeeded(remembered_, CurrentStakes())) return;
    // Returning everything first lets chips on other spots fund the replay, and removes bets that
    // were not among the remembered ones.
    ClearBets();
    // Spots are refilled in number order, so a short bankroll serves the lower numbers first.
    for (int32_t s = 0; s < kSpots; ++s) {
        const double r = remembered_[s];
        if (!spots_[s].bet || r == 0) continue;
        if (r > 0)
            spots_[s].bet->AddValue(r);
        else
            spots_[s].bet->SetValue(0);
    }
}

void Roulette_Game::RememberBets() {
    // An empty table keeps the earlier memory, so Replay still works after a round without bets.
    if (!(TotalBet() > 0)) return;
    remembered_ = CurrentStakes();
}

double Roulette_Game::TotalBet() const {
    double total = 0;
    for (const RouletteSpot& spot : spots_)
        if (spot.bet) total += spot.bet->GetValue();
    return total;
}

bool Roulette_Game::AnyBet() const {
    for (const RouletteSpot& spot : spots_)
        if (spot.bet && spot.bet->GetValue() > 0) return true;
    return false;
}

void Roulette_Game::ZeroSpots() {
    for (RouletteSpot& spot : spots_)
        if (spot.bet) spot.bet->SetValue(0);
}

// Also undoes the display of all bet values that Settle switched on.
void Roulette_Game::ClearWinFlags() {
    for (RouletteSpot& spot : spots_) spot.winning = 0;
    ShowAllBetValues(false);
}

// Needs a valid result in the room: a negative one would make the history's Shown stop at its
// place.
void Roulette_Game::PushHistory() { history_.Push(room_.result); }

void Roulette_Game::DeleteHistoryViews() {
    for (qorView*& view : historyViews_) DisposeOwned(view);
}

// Call DeleteHistoryViews first, because the old pointers are overwritten here. The newest result
// stands at the top.
void Roulette_Game::MakeHistoryViews() {
    const std::vector<int32_t> shown = history_.Shown();
    int32_t y = kHistoryY;
    for (size_t i = 0; i < shown.size() && i < historyViews_.size(); ++i) {
        auto* view = new qorView();
        view->SetView(kFirstHistoryView + shown[i]);
        view->MoveTo(kHistoryX, y);
        view->Init();
        view->SetPriority(30);
        view->Show();
        historyViews_[i] = view;
        y += (view->bottom - view->top) + kHistoryGap;
    }
}

// Chips on the felt are not counted, which is why Settle credits the bankroll before calling this.
void Roulette_Game::UpdateCash() {
    double cash = 0;
    if (room_.bankroll) cash += room_.bankroll->GetValue();
    if (room_.pile) cash += room_.pile->GetValue();
    PlayerCash::SetAmount(PlayerCash::Amount() < 0 ? 0 : cash);
    PlayerCash::Save(false);
    if (room_.inSession) BankrollMsg::SendToAll();
}
