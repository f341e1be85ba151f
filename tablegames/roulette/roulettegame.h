// The roulette table of the roulette room: the felt with its 158 betting spots (each a
// chip stack fed from the player's bankroll and pile), the marker of the winning
// number, the history of the last ten results, and the settlement of a spin by the
// layout's rules (roulettelayout.h) applied to the spots' stacks.
#pragma once
#include <array>
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/view.h"
#include "tablegames/roulette/roulettelayout.h"

class BetOnTable;
class RoomRoulette;

// The felt: its Hide hides the bankroll and every bet (and drops its script), its Show
// shows them again.
class Roulette_Table : public qorProp {
public:
    void Hide() override;
    void Show() override;
};

struct RouletteSpot {
    int32_t chipX = 0;
    int32_t chipY = 0;
    int32_t winning = 0;
    int32_t numerator = 0;
    int32_t denominator = 1;
    BetOnTable* bet = nullptr;  // owned by the room's plane
};

class Roulette_Game : public qorObject {
public:
    static constexpr int32_t kFeltView = 5500;
    static constexpr int32_t kFirstHistoryView = 5507;
    static constexpr int32_t kHistoryX = 543;
    static constexpr int32_t kHistoryY = 228;
    static constexpr int32_t kHistoryGap = 8;

    explicit Roulette_Game(RoomRoulette& room);
    ~Roulette_Game() override;  // the felt, the marker and the history views

    // Builds the felt, the spots (after the room made its bankroll and pile), the
    // marker and an empty history.
    void Init();
    // Pays the room's result; true when anything was paid.
    bool Settle();
    // While betting is open: the table's money back to the bankroll, the spots emptied.
    void ClearBets();
    // While betting is open: lays the remembered bets again (as far as the bankroll goes).
    void ReplayBets();
    // The stakes kept for Replay when something lies on the table.
    void RememberBets();
    double TotalBet() const;
    bool AnyBet() const;
    // Every spot to 0 (the money is not returned).
    void ZeroSpots();
    void ClearWinFlags();
    void PushHistory();
    void DeleteHistoryViews();
    void MakeHistoryViews();
    // The cash becomes the bankroll and the pile, saved and (in a session) sent.
    void UpdateCash();

    // The spot check: whether chips of the amount may go onto a spot holding the value.
    bool CheckSpot(double value, double amount);
    // The stakes on the spots now.
    roulette::Stakes CurrentStakes() const;

    Roulette_Table* table = nullptr;
    qorProp* marker = nullptr;
    const roulette::Stakes& Remembered() const { return remembered_; }
    const roulette::History& History() const { return history_; }
    const std::array<RouletteSpot, roulette::kSpots>& Spots() const { return spots_; }
    qorView* HistoryView(int32_t place) const { return historyViews_[place]; }

    // The remark of a refused spot check (one remembered draw shared by both refusals).
    static int32_t& LastRemark();

private:
    using Stakes = roulette::Stakes;
    void Remark(int32_t cond);

    RoomRoulette& room_;
    std::array<RouletteSpot, roulette::kSpots> spots_{};
    Stakes remembered_{};
    roulette::History history_;
    std::array<qorView*, roulette::History::kPlaces> historyViews_{};
};
