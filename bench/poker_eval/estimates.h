// Tables dealt for the strength-estimate benchmarks, and the estimate calls the
// computer players' analysis makes on them, for the evaluator's benchmark (one
// estimate a round and variant) and the decision benchmark (the same calls as the
// baseline of a decision).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "poker/aiplayer.h"
#include "poker/betting.h"
#include "poker/strength.h"
#include "poker/tableview.h"

namespace poker_bench {

enum class Kind { kTexas, kOmaha, kOmahaHiLo, kStud, kStudHiLo };

inline bool IsStud(Kind kind) { return kind == Kind::kStud || kind == Kind::kStudHiLo; }

// The seat that decides; seats 0 and 1 have bet and called.
constexpr int kSeat = 2;

class MtRandom : public PokerRandom {
public:
    explicit MtRandom(uint32_t seed) : rng_(seed) {}
    uint32_t Next(uint32_t n) override { return n == 0 ? 0 : rng_() % n; }

private:
    std::mt19937 rng_;
};

struct Table {
    PokerBetting betting;
    PokerTableView view;
};

struct Fixture {
    std::unique_ptr<PokerAiPlayer> players[kPokerSeats];
    std::vector<std::unique_ptr<Table>> tables;
};

// `count` tables of five seats in, each dealt from its own shuffle, in the round
// that has `round` cards: the board cards of hold'em (3 the flop, 5 the river), the
// cards each seat holds in stud (3 the third street, 7 the seventh). The round is
// open: seat 0 bet, seat 1 called, seat kSeat is to act.
inline Fixture MakeFixture(Kind kind, int round, int count) {
    Fixture f;
    MtRandom setup(7);
    for (int s = 0; s < kPokerSeats; ++s) {
        f.players[s] = std::make_unique<PokerAiPlayer>();
        f.players[s]->SetUpPersonality(s + 1, setup);
    }
    std::mt19937 rng(2024 + 10 * static_cast<int>(kind) + round);
    std::vector<PokerCard> deck;
    for (uint8_t suit :
         {PokerCard::kSuit16, PokerCard::kSuit32, PokerCard::kSuit48, PokerCard::kSuit64})
        for (uint8_t r = 0; r <= PokerCard::kRankAce; ++r) deck.push_back(PokerCard::Make(r, suit));
    const bool stud = IsStud(kind);
    const int perSeat = stud ? round : (kind == Kind::kTexas ? 2 : 4);
    for (int t = 0; t < count; ++t) {
        auto table = std::make_unique<Table>();
        std::shuffle(deck.begin(), deck.end(), rng);
        size_t next = 0;
        for (int s = 0; s < kPokerSeats; ++s) {
            PokerSeatView& seat = table->view.seats[s];
            seat.status = PokerSeatStatus::kIn;
            seat.bettingIndex = s;
            seat.ai = f.players[s].get();
            for (int c = 0; c < perSeat; ++c) seat.cards.Append(deck[next++]);
            if (stud)
                for (int c = 2; c < std::min(perSeat, 6); ++c) seat.showing.Append(seat.cards[c]);
        }
        if (!stud)
            for (int c = 0; c < round; ++c) table->view.board.Append(deck[next++]);
        table->betting.Setup(kPokerSeats);
        table->betting.StartRound(0, 3);
        table->betting.Bet(20);
        table->betting.Call();
        table->view.betting = &table->betting;
        table->view.seatToAct = kSeat;
        f.tables.push_back(std::move(table));
    }
    return f;
}

// The estimates the analysis of the seat to act runs in that round (the flop adds
// the draws in Texas Hold'em; stud compares with its own showing cards and with
// every other seat), without the decision around them. Returns a sum of the counts,
// so that nothing of the work can be left out.
inline int64_t RunEstimates(const PokerTableView& view, Kind kind, int round) {
    const PokerSeatView& me = view.seats[kSeat];
    int64_t sum = 0;
    int32_t b = 0, t = 0, l = 0;
    switch (kind) {
    case Kind::kTexas: {
        int32_t beats[6], ties[6], loses[6];
        CompareHoldingsByGroup(me.cards, view.board, beats, ties, loses);
        for (int g = 0; g < 6; ++g) sum += beats[g] + ties[g] + loses[g];
        if (round < 5) {
            int32_t strong, category, same, blanks;
            CountDraws(me.cards, view.board, strong, category, same, blanks);
            sum += strong + category + same;
        }
        break;
    }
    case Kind::kOmaha:
    case Kind::kOmahaHiLo: {
        CompareOmahaHoldings(me.cards, view.board, true, b, t, l);
        sum += b;
        if (kind == Kind::kOmahaHiLo) {
            CompareOmahaHoldings(me.cards, view.board, false, b, t, l);
            sum += b;
            OmahaHiLoCompletionWeights w;
            OmahaHiLoCompletions(me.cards, view.board, w);
            sum += w.myLow + w.flush[0];
        } else {
            OmahaCompletionWeights w;
            OmahaCompletions(me.cards, view.board, w);
            sum += w.flush[0];
        }
        break;
    }
    case Kind::kStud:
    case Kind::kStudHiLo: {
        PokerDeckMask unseen;
        unseen.Fill();
        unseen.RemoveAll(me.cards);
        for (int j = 0; j < kPokerSeats; ++j)
            if (j != kSeat) unseen.RemoveAll(view.seats[j].showing);
        int32_t odds[kStudCategoryCount];
        StudCategoryOdds(me.cards, unseen, odds);
        sum += odds[kStudPair];
        PokerDeckMask own = unseen;
        own.AddAll(me.cards);
        own.RemoveAll(me.showing);
        const int hidden = round >= 7 ? 3 : 2;
        for (int j = 0; j < kPokerSeats; ++j) {
            const PokerCardSet& shown = j == kSeat ? me.showing : view.seats[j].showing;
            const PokerDeckMask& deck = j == kSeat ? own : unseen;
            if (kind == Kind::kStud) {
                CompareStudHoldings(me.cards, shown, hidden, deck, b, t, l);
                sum += b;
            } else {
                int32_t cells[kStudHiLoCells];
                CompareStudHiLoHoldings(me.cards, shown, hidden, deck, cells);
                sum += cells[0];
            }
        }
        if (kind == Kind::kStudHiLo) {
            int32_t lows[kStudLowCount];
            StudLowOdds(me.cards, unseen, lows);
            sum += lows[0];
        }
        break;
    }
    }
    return sum;
}

}  // namespace poker_bench
