/*
 * Plays poker hands between computer players and keeps their bankrolls. PlayHand is the way in:
 * StartHand seats and shuffles, PlayHoldem or PlayStud deals and bets street by street,
 * Uncontested or Showdown hands out the pot, and FinishHand books the result. A HandState carries
 * one hand through these steps, while view_, which the players decide from, and betting_, which
 * holds stacks and pot, are set up anew for each hand. Betting calls return a number that steers
 * it all: 0 or more is the betting index of the next to act, anything else tells how the round
 * ended.
 */
#include "tools/pokersim/simtable.h"

#include <algorithm>
#include <limits>

#include "poker/evaluate.h"
#include "poker/levelmachine.h"
#include "poker/strength.h"

namespace {

// A hand that has not ended after this many turns is broken.
constexpr int kMaxTurns = 1000;

bool IsHiLo(PokerSimVariant v) {
    return v == PokerSimVariant::kOmahaHiLo || v == PokerSimVariant::kStudHiLo;
}

// Bankrolls are 64-bit, while the betting works with 32-bit stacks.
int32_t ClampUnits(int64_t units) {
    return static_cast<int32_t>(std::clamp<int64_t>(units, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// kTexas has no case of its own, so a new variant left out here would count as Texas Hold'em. In
// RunTurns and Showdown the default is Stud Hi-Lo instead, so a new variant needs its place in
// each switch.
PokerFamily FamilyOf(PokerSimVariant variant) {
    switch (variant) {
    case PokerSimVariant::kOmaha: return PokerFamily::kOmaha;
    case PokerSimVariant::kOmahaHiLo: return PokerFamily::kOmahaHiLo;
    case PokerSimVariant::kStud: return PokerFamily::kStud;
    case PokerSimVariant::kStudHiLo: return PokerFamily::kStudHiLo;
    default: return PokerFamily::kTexas;
    }
}

const char* VariantTitle(PokerSimVariant variant) {
    switch (variant) {
    case PokerSimVariant::kOmaha: return "Omaha Hold'em";
    case PokerSimVariant::kOmahaHiLo: return "Omaha Hold'em Hi-Lo";
    case PokerSimVariant::kStud: return "7 Card Stud";
    case PokerSimVariant::kStudHiLo: return "7 Card Stud Hi-Lo";
    default: return "Texas Hold'em";
    }
}

// The state of one hand, made by PlayHand and gone when it returns.
struct PokerSimTable::HandState {
    PokerSimHandResult* result = nullptr;
    // Who was dealt in. It stays true after a fold; the seat's status in view_ tells who is still
    // playing.
    bool inHand[kPokerSeats] = {};
    // Bankrolls at the start, kept to work out the net result and to check that no money appeared
    // or vanished.
    int64_t before[kPokerSeats] = {};
    // Added to pot by pot, and joined with the remaining stack only in FinishHand.
    int64_t winnings[kPokerSeats] = {};
    int seatsDealt = 0;
    std::vector<PokerCard> deck;
    // The next card to deal; dealt cards stay in the deck.
    size_t next = 0;
    // No more betting in this hand: the streets left over are dealt without any turns.
    bool closed = false;
    bool bringIn = false;  // stud: the bring-in has not been raised yet
    int street = 0;        // hold'em: board cards; stud: cards per seat
    // Turns over all streets, stud antes included, held against kMaxTurns.
    int turns = 0;
    // Once set, the hand is given up: the steps return early and the result is reported as not
    // conserved.
    bool broken = false;
};

PokerSimTable::PokerSimTable(const PokerSimOptions& options, PokerRandom& rng)
    : options_(options), rng_(rng) {
    // The table's money: the half bet is half the small bet rounded down to a multiple
    // of 5 (at least 1), the ante 0.8 of it (at least 1).
    halfBet_ = std::max<int32_t>(1, options_.smallBet / 2 / 5 * 5);
    ante_ = std::max<int32_t>(1, static_cast<int32_t>(halfBet_ * 0.8));
    for (int64_t& b : bankroll_) b = options_.startingStack;
}

// Puts a fresh player in the seat, or empties it for a personality of 0 or less. The bankroll is
// not touched.
void PokerSimTable::SetOccupant(int seat, int personality) {
    if (seat < 0 || seat >= kPokerSeats) return;
    personality_[seat] = personality;
    if (personality > 0) {
        players_[seat] = std::make_unique<PokerAiPlayer>();
        players_[seat]->SetUpPersonality(personality, rng_);
    } else {
        players_[seat].reset();
    }
    // What the others have learned about this seat belonged to its former player.
    for (int o = 0; o < kPokerSeats; ++o)
        if (o != seat && players_[o]) players_[o]->ResetOpponent(seat);
}

bool PokerSimTable::IsHoldem() const {
    return options_.variant == PokerSimVariant::kTexas ||
           options_.variant == PokerSimVariant::kOmaha ||
           options_.variant == PokerSimVariant::kOmahaHiLo;
}

// Compares the seat with every other occupied seat, also with those that have no money left.
PokerTournamentStanding PokerSimTable::Standing(int seat) const {
    PokerTournamentStanding s;
    s.tournament = options_.tournamentHands > 0;
    s.bigBet = options_.bigBet;
    s.handsToPlay = options_.tournamentHands;
    s.handsPlayed = tournamentHandsPlayed_;
    const int64_t mine = bankroll_[seat];
    bool anyOther = false;
    int64_t largest = 0;
    for (int o = 0; o < kPokerSeats; ++o) {
        if (o == seat || !players_[o]) continue;
        // Only a larger bankroll counts, so seats with equal money share a place.
        if (bankroll_[o] > mine) ++s.place;
        largest = anyOther ? std::max(largest, bankroll_[o]) : bankroll_[o];
        anyOther = true;
    }
    // Money to the richest other seat, negative for the leader: 900 against 1200 and 700 gives
    // 300, while 1500 against the same two gives -300.
    s.gap = anyOther ? static_cast<double>(largest - mine) : 0.0;
    return s;
}

// Looks round the table from the seat after from and tests from itself last, so a lone seat finds
// itself. Folded seats count too, since inHand stays set.
int PokerSimTable::NextSeatInHand(const HandState& h, int from) const {
    for (int k = 1; k <= kPokerSeats; ++k) {
        const int s = (from + k) % kPokerSeats;
        if (h.inHand[s]) return s;
    }
    return -1;
}

// Betting indexes number only the seats dealt in, so they differ from seat numbers as soon as a
// seat sits out or the button moves. Callers rely on the -1 for an index that no seat has, a
// refusal included.
int PokerSimTable::SeatOfIndex(const HandState& h, int bettingIndex) const {
    for (int s = 0; s < kPokerSeats; ++s)
        if (h.inHand[s] && view_.seats[s].bettingIndex == bettingIndex) return s;
    return -1;
}

int PokerSimTable::SeatsHoldingCards(const HandState& h) const {
    int n = 0;
    for (int s = 0; s < kPokerSeats; ++s) n += h.inHand[s] && view_.seats[s].HoldsCards();
    return n;
}

// Does nothing once the deck has run out.
void PokerSimTable::DealCard(HandState& h, PokerCardSet& to) {
    if (h.next < h.deck.size()) to.Append(h.deck[h.next++]);
}

// Draws for play modes, button and shuffle come from the same generator as the players' later
// decisions, so changing the order of these steps changes every hand that a seed gives.
void PokerSimTable::StartHand(HandState& h) {
    const PokerFamily family = FamilyOf(options_.variant);
    for (int s = 0; s < kPokerSeats; ++s) {
        PokerSeatView& v = view_.seats[s];
        // Clears the last hand's cards and status. The player's pointer is fetched again because
        // SetOccupant may have replaced the object.
        v = PokerSeatView{};
        v.ai = players_[s].get();
        h.before[s] = bankroll_[s];
        // An occupied seat without money sits out.
        h.inHand[s] = players_[s] && bankroll_[s] >= 1;
        if (!h.inHand[s]) continue;
        ++h.seatsDealt;
        v.status = PokerSeatStatus::kIn;
        if (IsHoldem())
            holdem_.NewHand(s);
        else
            stud_.NewHand(s);
        players_[s]->ChoosePlayMode(Standing(s), rng_);
        h.result->seats[s].dealt = true;
    }
    view_.board.Clear();
    view_.betting = &betting_;
    view_.tournament = options_.tournamentHands > 0;
    // Too few seats for a hand. PlayHand sees the same count and skips the play; this comes before
    // the hand counts towards a tournament and before the button moves.
    if (h.seatsDealt < 2) return;
    if (view_.tournament) ++tournamentHandsPlayed_;

    // The first hand draws a starting point; from then on the button moves to the next seat dealt
    // in.
    if (button_ < 0) button_ = static_cast<int>(rng_.Next(kPokerSeats));
    button_ = NextSeatInHand(h, button_);
    // Betting indexes in table order from the seat after the button.
    std::vector<int32_t> stacks;
    for (int k = 1, index = 0; k <= kPokerSeats; ++k) {
        const int s = (button_ + k) % kPokerSeats;
        if (!h.inHand[s]) continue;
        // With the button on seat 1 and all five seats in, seats 2, 3, 4, 0 and 1 get the indexes
        // 0 to 4. The stacks are pushed in the same order, so stacks[i] belongs to index i.
        view_.seats[s].bettingIndex = index++;
        stacks.push_back(ClampUnits(bankroll_[s]));
    }
    betting_.Setup(stacks);

    // Built anew in a fixed order, so the shuffle depends on the generator alone and not on the
    // last hand's deck.
    h.deck.clear();
    for (uint8_t suit :
         {PokerCard::kSuit16, PokerCard::kSuit32, PokerCard::kSuit48, PokerCard::kSuit64})
        for (uint8_t rank = PokerCard::kRankTwo; rank <= PokerCard::kRankAce; ++rank)
            h.deck.push_back(PokerCard::Make(rank, suit));
    // From the last card down, each one changes places with a card drawn from itself and those
    // before it.
    for (size_t i = h.deck.size() - 1; i > 0; --i)
        std::swap(h.deck[i], h.deck[rng_.Next(static_cast<uint32_t>(i + 1))]);

    // Every seated player takes note of every seat dealt in, its own included, even when it sits
    // this hand out itself.
    for (int o = 0; o < kPokerSeats; ++o) {
        if (!players_[o]) continue;
        for (int s = 0; s < kPokerSeats; ++s)
            if (h.inHand[s]) players_[o]->CountDeal(family, s, h.seatsDealt);
    }
}

// Rebuilds the open cards from the third to the sixth, indexes 2 to 5. The first two and the
// seventh stay hidden, so three cards show one and seven show four.
void PokerSimTable::ShowStudCards() {
    for (PokerSeatView& v : view_.seats) {
        v.showing.Clear();
        for (int i = 2; i < std::min<int>(v.cards.Count(), 6); ++i) v.showing.Append(v.cards[i]);
    }
}

// Carries out a player's decision and returns what the betting says comes next. The caller gives
// only the kind of action; the amounts, and whether it puts the seat all-in, are settled here from
// the stack as it was before the action.
int PokerSimTable::Act(HandState& h, int seat, int action, int round) {
    PokerSeatView& v = view_.seats[seat];
    const int statusBefore = v.status;
    PokerSimSeatRecord& record = h.result->seats[seat];
    const int32_t units = betting_.Stack(v.bettingIndex);
    // Small bets are for hold'em with no board or three cards on it, and for stud with three or
    // four cards a seat; later streets use the big bet.
    const bool small = IsHoldem() ? h.street < 4 : h.street < 5;
    const int32_t betSize = small ? options_.smallBet : options_.bigBet;
    // Blinds and the bring-in are posted without passing through here, so forced money is not
    // counted as voluntary.
    if (round == 0 && action != PokerAction::kFold && action != PokerAction::kCheck) {
        record.voluntary = true;
        if (action == PokerAction::kBet || action == PokerAction::kRaise)
            record.firstRoundRaise = true;
    }
    int r = PokerBetting::kRefused;
    switch (action) {
    case PokerAction::kFold:
        r = betting_.Fold();
        if (r != PokerBetting::kRefused) v.status = PokerSeatStatus::kFolded;
        break;
    case PokerAction::kCheck: r = betting_.Check(); break;
    case PokerAction::kBet:
        // A bet of exactly the whole stack also goes the all-in way, so that the seat is marked as
        // having nothing left to act with. Calls and raises below follow the same rule.
        if (betSize < units) {
            r = betting_.Bet(betSize);
        } else {
            r = betting_.BetAllIn(units);
            v.status = PokerSeatStatus::kAllIn;
        }
        break;
    case PokerAction::kCall:
        if (betting_.AmountToCall() < units) {
            r = betting_.Call();
        } else {
            r = betting_.CallAllIn(units);
            v.status = PokerSeatStatus::kAllIn;
        }
        break;
    case PokerAction::kRaise: {
        const int32_t call = betting_.AmountToCall();
        // The first raise over a stud bring-in only fills it up to a full bet: with a half bet of
        // 5 and a small bet of 10 it adds 5.
        const int32_t raise = h.bringIn ? betSize - halfBet_ : betSize;
        if (call >= units) {
            r = betting_.CallAllIn(units);
            v.status = PokerSeatStatus::kAllIn;
        } else if (call + raise < units) {
            r = betting_.Raise(raise);
        } else {
            // The call is paid first and the rest is the raise: with 15 units, 10 to call and a
            // raise of 10, the seat calls 10 and raises by 5. With 8 units it can only call for
            // less.
            r = betting_.RaiseAllIn(units - call);
            v.status = PokerSeatStatus::kAllIn;
        }
        h.bringIn = false;
        break;
    }
    default: break;
    }
    if (r == PokerBetting::kRefused) {
        // Counted as a failure; the seat folds so that the hand can go on.
        ++h.result->refused;
        // The all-in branches mark the seat before they know the answer, so the mark is taken back
        // first.
        v.status = statusBefore;
        // The fold's answer replaces the refusal, so the turn passes on as after any other fold.
        // An action the switch does not know ends up here too.
        r = betting_.Fold();
        if (r == PokerBetting::kRefused)
            h.broken = true;
        else
            v.status = PokerSeatStatus::kFolded;
    }
    return r;
}

// Posts a forced bet: the first blind or the stud bring-in. A seat that cannot pay more than the
// amount goes all-in with what it has.
int PokerSimTable::PostBet(int seat, int32_t amount) {
    const int32_t units = betting_.Stack(view_.seats[seat].bettingIndex);
    if (amount < units) return betting_.PostBet(amount, true);
    view_.seats[seat].status = PokerSeatStatus::kAllIn;
    return betting_.BetAllIn(units);
}

// Lets seats act until the round ends, each answer naming the next one. A broken hand can return
// any value, so callers must look at h.broken before they read the result.
int PokerSimTable::RunTurns(HandState& h, int result, int round) {
    while (result >= 0 && !h.broken) {
        // The limit is for the whole hand and keeps a betting round that never ends from hanging
        // the program.
        if (++h.turns > kMaxTurns) {
            h.broken = true;
            break;
        }
        const int seat = SeatOfIndex(h, result);
        if (seat < 0) {
            h.broken = true;
            break;
        }
        view_.seatToAct = seat;
        // Counted again for each turn, as folds lower it.
        const int seatsIn = SeatsHoldingCards(h);
        int action;
        switch (options_.variant) {
        case PokerSimVariant::kTexas:
            action = holdem_.DecideTexas(view_, rng_, h.street, h.seatsDealt, seatsIn);
            break;
        case PokerSimVariant::kOmaha:
            action = holdem_.DecideOmaha(view_, rng_, h.street, h.seatsDealt, seatsIn);
            break;
        case PokerSimVariant::kOmahaHiLo:
            action = holdem_.DecideOmahaHiLo(view_, rng_, h.street, h.seatsDealt, seatsIn);
            break;
        case PokerSimVariant::kStud:
            action = stud_.DecideStud(view_, rng_, h.street, h.seatsDealt, seatsIn, halfBet_);
            break;
        default:
            action = stud_.DecideStudHiLo(view_, rng_, h.street, h.seatsDealt, seatsIn, halfBet_);
            break;
        }
        ++h.result->decisions;
        result = Act(h, seat, action, round);
    }
    return result;
}

void PokerSimTable::CloseBetting(HandState& h) { h.closed = true; }

// Everyone else has folded: the whole pot goes to the one seat left, without showing or comparing
// cards. All seated players take note of it.
void PokerSimTable::Uncontested(HandState& h) {
    const int winner = SeatOfIndex(h, betting_.FirstUnfolded());
    if (winner < 0) {
        h.broken = true;
        return;
    }
    h.winnings[winner] += betting_.Pot();
    const PokerFamily family = FamilyOf(options_.variant);
    for (int o = 0; o < kPokerSeats; ++o)
        if (players_[o]) players_[o]->CountUncontested(family, winner, h.seatsDealt);
}

// Each pass collects the hands of those who must show and awards what they play for; passes go on
// while StartShowdown finds more to settle. The guard ends the loop after at most 100 tries.
void PokerSimTable::Showdown(HandState& h) {
    const PokerFamily family = FamilyOf(options_.variant);
    const bool hiLo = IsHiLo(options_.variant);
    int guard = 0;
    while (betting_.StartShowdown() && ++guard < 100) {
        for (int i = betting_.NextToShow(); i >= 0; i = betting_.NextToShow()) {
            const int seat = SeatOfIndex(h, i);
            if (seat < 0) {
                h.broken = true;
                return;
            }
            const PokerCardSet& cards = view_.seats[seat].cards;
            h.result->seats[seat].showdown = true;
            int group = 0;
            if (options_.variant == PokerSimVariant::kTexas) {
                PokerHoldemState& st = holdem_.State(seat);
                // The group is worked out now if analysed is still -1; otherwise the stored one is
                // used. Variants other than Texas Hold'em pass 0.
                if (st.analysed == -1) st.startingGroup = StartingGroup(cards);
                group = st.startingGroup;
            }
            for (int o = 0; o < kPokerSeats; ++o)
                if (players_[o]) players_[o]->CountShowdown(family, seat, h.seatsDealt, group);
            switch (options_.variant) {
            case PokerSimVariant::kTexas:
                betting_.RecordHand(i, EvaluateHigh(cards.Join(view_.board)));
                break;
            case PokerSimVariant::kOmaha:
                // Hole cards and board go in separately, as an Omaha hand must use exactly two of
                // the first and three of the second. Texas Hold'em joins them, since there any
                // five count.
                betting_.RecordHand(i, OmahaValue(cards, view_.board, PokerEvalFlags::High()));
                break;
            case PokerSimVariant::kOmahaHiLo:
                betting_.RecordHands(i, OmahaValue(cards, view_.board, PokerEvalFlags::High()),
                                     OmahaValue(cards, view_.board, PokerEvalFlags::AceToFiveLow()),
                                     0);
                break;
            case PokerSimVariant::kStud: betting_.RecordHand(i, EvaluateHigh(cards)); break;
            default:
                betting_.RecordHands(i, EvaluateHigh(cards),
                                     Evaluate(cards, PokerEvalFlags::StudShowdownLow()), 0);
                break;
            }
        }
        if (hiLo) {
            // Omaha Hi-Lo lows must be eight-high or better; stud lows need no qualifier.
            const PokerHandValue qualifier = options_.variant == PokerSimVariant::kOmahaHiLo
                                                 ? PokerHandValue::LowQualifier()
                                                 : PokerHandValue::WorstLow();
            betting_.AwardHiLoPot(qualifier);
            for (int s = 0; s < kPokerSeats; ++s) {
                if (!h.inHand[s]) continue;
                const int i = view_.seats[s].bettingIndex;
                // A seat can win both halves, and can win again in a later pass, so everything is
                // added up.
                h.winnings[s] += betting_.SplitWinnings(i, true) + betting_.SplitWinnings(i, false);
            }
        } else {
            betting_.AwardPot(true);
            for (int s = 0; s < kPokerSeats; ++s)
                if (h.inHand[s]) h.winnings[s] += betting_.Winnings(view_.seats[s].bettingIndex);
        }
    }
    // Money still in the pot belongs to nobody, so the hand's accounts cannot be right.
    if (betting_.Pot() != 0) h.broken = true;
}

// Finds who opens a stud round from the open cards, so ShowStudCards must have run for this
// street. Seats that are folded or all-in are passed over; -1 means that nobody was found.
int PokerSimTable::StudFirstSeat(const HandState& h, bool bringIn) const {
    const bool hiLo = options_.variant == PokerSimVariant::kStudHiLo;
    // 7 Card Stud: the lowest showing hand brings in, the highest acts first later;
    // Stud Hi-Lo the other way round, by the low.
    const bool lowest = bringIn != hiLo;
    PokerHandValue best = lowest ? PokerHandValue::WorstLow() : PokerHandValue::Empty();
    int seat = -1;
    for (int k = 1; k <= kPokerSeats; ++k) {
        const int s = (button_ + k) % kPokerSeats;
        const PokerSeatView& v = view_.seats[s];
        if (!h.inHand[s] || v.status != PokerSeatStatus::kIn) continue;
        const PokerHandValue value =
            hiLo ? Evaluate(v.showing, PokerEvalFlags::StudShowdownLow()) : EvaluateHigh(v.showing);
        // Only a strictly better hand takes over, so between equals the first seat after the
        // button keeps it.
        if (lowest ? value < best : value > best) {
            best = value;
            seat = s;
        }
    }
    return seat;
}

// Plays a hand of the three board games. The loop runs the betting first and deals afterwards,
// because the blinds have already opened the first round before any board card lies.
void PokerSimTable::PlayHoldem(HandState& h) {
    const int holeCards = options_.variant == PokerSimVariant::kTexas ? 2 : 4;
    for (int pass = 0; pass < holeCards; ++pass)
        for (int k = 1; k <= kPokerSeats; ++k) {
            const int s = (button_ + k) % kPokerSeats;
            if (h.inHand[s]) DealCard(h, view_.seats[s].cards);
        }

    // Blinds.
    const int first = NextSeatInHand(h, button_);
    // The second argument is 4 instead of 3 with more than two seats, the case in which the big
    // blind is posted as a raise.
    betting_.StartRound(view_.seats[first].bettingIndex, 3 + (h.seatsDealt > 2 ? 1 : 0));
    int result;
    if (h.seatsDealt == 2) {
        // With two seats there is one blind, a full small bet from the seat after the button.
        result = PostBet(first, options_.smallBet);
    } else {
        result = PostBet(first, halfBet_);
        // The answer to the small blind names the seat that owes the big one; a refused post finds
        // no seat and breaks the hand.
        const int big = SeatOfIndex(h, result);
        if (big < 0) {
            h.broken = true;
            return;
        }
        const int32_t units = betting_.Stack(view_.seats[big].bettingIndex);
        const int32_t call = betting_.AmountToCall();
        // The big blind calls and raises up to a full small bet: after a blind of 5 it calls 5 and
        // adds 5. If the first seat had only 3, it calls 3 and adds 7.
        const int32_t b = options_.smallBet - call;
        if (call < units && call + b < units) {
            result = betting_.PostRaise(b, true);
        } else if (call < units) {
            view_.seats[big].status = PokerSeatStatus::kAllIn;
            result = betting_.RaiseAllIn(units - call);
        } else {
            view_.seats[big].status = PokerSeatStatus::kAllIn;
            result = betting_.CallAllIn(units);
        }
    }
    if (result == PokerBetting::kRefused) {
        ++h.result->refused;
        h.broken = true;
        return;
    }

    for (int round = 0;; ++round) {
        if (result >= 0) result = RunTurns(h, result, round);
        if (h.broken) return;
        if (result == PokerBetting::kAllOthersFolded) {
            Uncontested(h);
            return;
        }
        if (result == PokerBetting::kBettingClosed) CloseBetting(h);
        // Five board cards have had their round, or were dealt after betting closed, so it is time
        // to show.
        if (h.street == 5) break;
        // Three cards for the flop, then one each time, which takes street through 0, 3, 4 and 5.
        const int cards = h.street == 0 ? 3 : 1;
        for (int c = 0; c < cards; ++c) DealCard(h, view_.board);
        h.street += cards;
        if (h.street == 3) {
            const PokerFamily family = FamilyOf(options_.variant);
            for (int o = 0; o < kPokerSeats; ++o) {
                if (!players_[o]) continue;
                for (int s = 0; s < kPokerSeats; ++s)
                    if (h.inHand[s] && view_.seats[s].status == PokerSeatStatus::kIn)
                        players_[o]->CountFlop(family, s, h.seatsDealt);
            }
        }
        // Wipes the last round's answer, so that with closed betting the next pass neither asks
        // for turns nor closes again.
        result = PokerBetting::kRoundComplete;
        if (h.closed) continue;
        int starter = -1;
        // Later rounds open with the first seat after the button that can still act.
        for (int k = 1; k <= kPokerSeats && starter < 0; ++k) {
            const int s = (button_ + k) % kPokerSeats;
            if (h.inHand[s] && view_.seats[s].status == PokerSeatStatus::kIn) starter = s;
        }
        if (starter < 0 || !betting_.StartRound(view_.seats[starter].bettingIndex, 3)) {
            h.broken = true;
            return;
        }
        result = view_.seats[starter].bettingIndex;
    }
    Showdown(h);
}

// Plays a stud hand: antes, two hidden cards each, then five streets that each deal one more card
// and bet on it.
void PokerSimTable::PlayStud(HandState& h) {
    const int firstPayer = NextSeatInHand(h, button_);
    betting_.StartAnte(ante_, view_.seats[firstPayer].bettingIndex);
    // Every payment names the next payer until all have paid. A seat whose ante takes its whole
    // stack is all-in before it has a card, and betting may already be closed at the end.
    for (int result = view_.seats[firstPayer].bettingIndex; result >= 0;) {
        const int seat = SeatOfIndex(h, result);
        if (seat < 0 || ++h.turns > kMaxTurns) {
            h.broken = true;
            return;
        }
        const int32_t units = betting_.Stack(result);
        if (ante_ < units) {
            result = betting_.PayAnte();
        } else {
            view_.seats[seat].status = PokerSeatStatus::kAllIn;
            result = betting_.PayAnteAllIn(units);
        }
        if (result == PokerBetting::kRefused) {
            ++h.result->refused;
            h.broken = true;
            return;
        }
        if (result == PokerBetting::kBettingClosed) CloseBetting(h);
    }

    auto dealRound = [&] {
        for (int k = 1; k <= kPokerSeats; ++k) {
            const int s = (button_ + k) % kPokerSeats;
            // Checked anew on every round, so seats that have dropped out get no more cards.
            if (h.inHand[s] && view_.seats[s].HoldsCards()) DealCard(h, view_.seats[s].cards);
        }
    };
    dealRound();
    dealRound();
    for (h.street = 3; h.street <= 7; ++h.street) {
        dealRound();
        ShowStudCards();
        // Cards go on up to the seventh after betting has closed, as the showdown compares full
        // hands.
        if (h.closed) continue;
        const bool third = h.street == 3;
        const int first = StudFirstSeat(h, third);
        if (first < 0 || !betting_.StartRound(view_.seats[first].bettingIndex, third ? 4 : 3)) {
            h.broken = true;
            return;
        }
        int result = view_.seats[first].bettingIndex;
        // If nobody raised on third street the flag is still set; left on, it would shorten a
        // raise on the next one.
        h.bringIn = false;
        if (third) {
            h.bringIn = true;
            // Posted for the seat rather than decided by it, so the first real decision falls to
            // the next seat.
            result = PostBet(first, halfBet_);
            if (result == PokerBetting::kRefused) {
                ++h.result->refused;
                h.broken = true;
                return;
            }
        }
        // Act only asks whether the round is the first, so 1 stands for every later street.
        result = RunTurns(h, result, third ? 0 : 1);
        if (h.broken) return;
        if (result == PokerBetting::kAllOthersFolded) {
            Uncontested(h);
            return;
        }
        if (result == PokerBetting::kBettingClosed) CloseBetting(h);
    }
    Showdown(h);
}

// Books the hand and prepares the next. It also runs when no hand was played, in which case
// bankrolls stay as they are until the step between hands.
void PokerSimTable::FinishHand(HandState& h, PokerSimHandResult& result) {
    for (int s = 0; s < kPokerSeats; ++s) {
        result.unitsBefore += h.before[s];
        if (result.played && h.inHand[s]) {
            // What the seat did not bet plus what it won: from 1000 units, a stack of 960 and
            // winnings of 95 give 1055, a net of 55.
            bankroll_[s] = betting_.Stack(view_.seats[s].bettingIndex) + h.winnings[s];
            result.seats[s].net = bankroll_[s] - h.before[s];
        }
        result.unitsAfter += bankroll_[s];
        if (bankroll_[s] < 0) result.negativeSeat = true;
    }
    // Both sums cover all seats, also those that sat out. They must be taken before the money is
    // refilled below, or the new units would look like a fault.
    result.conserved = !h.broken && result.unitsBefore == result.unitsAfter;

    // Between hands: a cash table tops up a short seat; a tournament starts again
    // when its hands are played or one seat holds every unit.
    if (options_.tournamentHands <= 0) {
        for (int s = 0; s < kPokerSeats; ++s)
            if (players_[s] && bankroll_[s] < options_.smallBet)
                bankroll_[s] = options_.startingStack;
        return;
    }
    int withUnits = 0;
    for (int s = 0; s < kPokerSeats; ++s) withUnits += players_[s] && bankroll_[s] >= 1;
    // The second test also frees a table where too few seats have money to deal, which would
    // otherwise never play again.
    if (tournamentHandsPlayed_ >= options_.tournamentHands || withUnits < 2) {
        tournamentHandsPlayed_ = 0;
        for (int64_t& b : bankroll_) b = options_.startingStack;
    }
}

PokerSimHandResult PokerSimTable::PlayHand() {
    PokerSimHandResult result;
    HandState h;
    // The steps write their statistics straight into the result that is returned.
    h.result = &result;
    StartHand(h);
    if (h.seatsDealt >= 2) {
        result.played = true;
        if (IsHoldem())
            PlayHoldem(h);
        else
            PlayStud(h);
    }
    FinishHand(h, result);
    return result;
}
