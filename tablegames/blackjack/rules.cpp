/*
 * Works out hand totals, counts, strategy rows, settlements and computer bets purely from the
 * arguments, so equal inputs and equal draws give equal results. SoftTotal and HardTotal feed
 * StrategyRow, while Settle takes totals already worked out by its caller. ChooseComputerBet
 * builds a Chooser for one call: it sets a bet cap, lets the tournament rules settle the bet or
 * adjust that cap, and otherwise falls through to the style rules. Only the caller's streak
 * counter outlives the call. Each draw advances a generator, so adding, dropping or reordering one
 * changes later choices.
 */
#include "tablegames/blackjack/rules.h"

#include <algorithm>
#include <cmath>

namespace blackjack {

// Only one ace can count as 11, since two would already make 22. Ace, ace, nine gives 11 + 1 + 9 =
// 21, against a hard total of 11.
int32_t SoftTotal(HandValues cards) {
    int32_t total = 0;
    bool aceCounted = false;
    for (int32_t value : cards) {
        if (value == 11) {
            total += aceCounted ? 1 : 11;
            aceCounted = true;
        } else {
            total += value;
        }
    }
    return total;
}

int32_t HardTotal(HandValues cards) {
    int32_t total = 0;
    for (int32_t value : cards) total += value == 11 ? 1 : value;
    return total;
}

// Ace and six (17 soft, 7 hard) give 17; with a ten added (27 and 17) the hard 17 counts. An empty
// hand also gives 0, the same value as a bust.
int32_t BestTotal(int32_t soft, int32_t hard) {
    if (soft < 22 && soft > hard) return soft;
    if (hard <= 21) return hard;
    return 0;
}

int32_t TrueCount(int32_t decks, int32_t cardsSeen, int32_t runningCount) {
    if (cardsSeen >= 52 * decks) return 0;
    // The half-decks left, worked exactly so (every peer of a table must round alike).
    double halfDecks = 2.0 * decks - cardsSeen * (1.0 / 26.0);
    // The floor keeps the divisor from nearing zero at the end of the shoe: with one deck and 51
    // cards seen, about 0.04 is left, and a running count of 1 gives 4 instead of 26.
    if (halfDecks < 0.25) halfDecks = 0.25;
    const double t = runningCount / halfDecks;
    // The cast truncates toward zero, so half is added away from zero first: 1.5 becomes 2 and
    // -1.5 becomes -2.
    return static_cast<int32_t>(t < 0 ? t - 0.5 : t + 0.5);
}

bool ShuffleDue(int32_t nextCard, int32_t cards, int32_t percentage, bool flag) {
    // With 312 cards and 75 percent the limit is 234: card 234 is not yet due, card 235 is.
    if (nextCard > cards * percentage / 100) return true;
    return flag;
}

int32_t StrategyRow(const StrategyInput& in) {
    const HandValues& cards = in.cards;
    const int32_t soft = SoftTotal(cards);
    const int32_t hard = HardTotal(cards);
    // Pairs are matched by blackjack value, so any two ten-valued cards count as one. A pair that
    // may not be split, or that the money can't cover, falls through to the rows for its total:
    // two eights then give 16 - 4 = row 12.
    if (cards.size() == 2 && cards[0] == cards[1] && in.splitCount < in.maxSplits) {
        if (cards[0] == 11) {
            if ((in.resplitAces || in.splitCount == 0) && in.money >= in.baseBet)
                return kPairOfAcesRow;
            return in.splitAces ? 0 : 13;
        }
        // Two eights have a soft total of 16, so the row is 16 / 2 + 19 = 27.
        if (in.money >= in.baseBet) return soft / 2 + 19;
    }
    if (in.splitAces) return 0;
    if (soft == 21) return 0;
    // Soft and hard totals differ only when an ace counts as 11. A soft 12 can only be two aces,
    // which share row 13; otherwise the row is the total itself.
    if (soft < 21 && soft != hard) return soft == 12 ? 13 : soft;
    if (soft < 8) return 1;
    if (cards.size() == 2) {
        const int32_t a = cards[0], b = cards[1];
        if ((a == 5 && b == 3) || (a == 3 && b == 5)) return 2;
        if ((a == 6 && b == 2) || (a == 2 && b == 6)) return 3;
    }
    // Hands with an ace counted as 11 have already returned, so this 12 is a hard one. The counter
    // stands on it whatever the dealer shows.
    if (in.highCounter && in.trueCount > 3 && soft == 12) return 0;
    if (soft <= 16) return soft - 4;
    if (soft <= 21) return 0;
    // The soft total is bust, so the hard total counts.
    if (hard < 8) return 1;
    if (hard > 16) return 0;
    return hard - 4;
}

SettleOutcome Settle(const SettleInput& in) {
    SettleOutcome out;
    // This comes before the totals are compared, so a dealer's blackjack beats even a drawn 21. A
    // player's blackjack goes on to the comparison and pushes at 21 each.
    if (in.dealerBlackjack && !in.blackjack) {
        out.view = kLoseView;
        out.result = -1;
        out.lost = true;
        return out;
    }
    if (in.total > 0) {
        // The second condition lets a blackjack beat a dealer's 21 made with three or more cards,
        // where the totals alone would push.
        if (in.dealerTotal < in.total || (in.blackjack && in.dealerCards > 2)) {
            out.result = 1;
            if (in.blackjack) {
                out.view = kBlackjackView;
                out.credit = 2.5 * in.stake;
                out.payout = 1.5 * in.baseBet;
            } else {
                out.view = kWinView;
                // The credit follows the stake but the payout follows the base bet: a doubled hand
                // with base bet 100 and stake 200 gets a credit of 400 and a payout of 100.
                out.credit = 2 * in.stake;
                out.payout = in.baseBet;
            }
        } else if (in.total == in.dealerTotal) {
            out.view = kPushView;
            out.credit = in.stake;
        } else {
            out.view = kLoseView;
            out.result = -1;
            out.lost = true;
        }
        return out;
    }
    // A total of 0 loses even when the dealer is bust too, because the dealer's total is not
    // looked at here.
    out.view = kBustView;
    out.result = -1;
    out.lost = true;
    return out;
}

// ---------------------------------------------------------------------------------------

double CountedBet(int32_t min, int32_t bettingUnit, double money, int32_t trueCount) {
    // With a minimum of 10, a betting unit of 2 and a true count of 3, the unit is 20 and the bet
    // 60. Money short of one unit is returned whole, so the result can be below the table minimum.
    const double unit = static_cast<double>(bettingUnit) * min;
    if (money < unit) return money;
    int32_t multiplier;
    if (trueCount <= 0)
        multiplier = 1;
    else if (trueCount == 1)
        multiplier = 2;
    else if (trueCount <= 3)
        multiplier = 3;
    else if (trueCount == 4)
        multiplier = 4;
    else if (trueCount <= 6)
        multiplier = 6;
    else if (trueCount == 7)
        multiplier = 8;
    else if (trueCount == 8)
        multiplier = 10;
    else
        multiplier = 12;
    const double bet = unit * multiplier;
    return money >= bet ? bet : money;
}

namespace {

// Whole amounts of the choice. Divisions truncate toward zero and a remainder keeps the
// sign of the amount, as C++'s do.
using Amount = int64_t;

// Converting a double outside the integer's range is undefined in C++, so such values are bounded
// first, and infinities and NaN become 0.
Amount Trunc(double x) {
    if (!std::isfinite(x)) return 0;
    if (x > 9.0e15) return static_cast<Amount>(9.0e15);
    if (x < -9.0e15) return static_cast<Amount>(-9.0e15);
    return static_cast<Amount>(x);
}

// Rounds toward zero, so 47 gives 45 and -47 gives -45.
Amount RoundDownToFive(Amount x) { return x - x % 5; }

class Chooser {
public:
    Chooser(int32_t style, const BetChoiceInput& in, int32_t& streak, const Draw& n, const Draw& s)
        : k_(style), in_(in), streak_(streak), n_(n), s_(s), min_(in.min), max_(in.max) {}

    double Choose() {
        // The starting cap is half the money within the table maximum. Tournament may replace it,
        // and Style then works with whichever value was left.
        cap_ = std::min<Amount>(max_, Trunc(in_.money * 0.5));
        if (in_.tournament) {
            double bet = 0;
            if (Tournament(bet)) return bet;
        }
        return Style();
    }

private:
    Amount Clamp(Amount x) const {
        if (x < min_) return min_;
        if (x > cap_) return cap_;
        return x;
    }
    // x + (n(10) - 4) x (x / 10), down to a multiple of 5.
    Amount Vary(Amount x) {
        // The draw of 0 to 9 gives a factor of -4 to +5 tenths, so 100 becomes 60 to 150 in steps
        // of 10.
        const Amount d = n_(10);
        return RoundDownToFive(x + (d - 4) * (x / 10));
    }
    bool Coin() { return n_(2) == 1; }
    // The let-it-ride amount: the last winnings within the limits, at most half the
    // table maximum before a tournament's last round.
    double Ride(double w) const {
        if (w < min_) return static_cast<double>(min_);
        if (w > static_cast<double>(cap_)) return static_cast<double>(cap_);
        // Outside a tournament last_ stays false, so the half-maximum limit holds there too. With
        // a maximum of 500 and a high enough cap, winnings of 400 ride as 250, or as 400 in the
        // last round.
        if (static_cast<double>(max_ / 2) >= w || last_) return w;
        return static_cast<double>(max_ / 2);
    }
    bool LastRound() const { return in_.tournament && in_.round >= in_.rounds; }

    Amount Style1(Amount cb) {
        Amount x;
        // The coin is drawn only when the counted bet equals the minimum; heads or tails then
        // decides between a varied double and the flat minimum.
        if (cb != min_ || Coin()) {
            const Amount d = n_(10);
            x = RoundDownToFive(2 * cb + (d - 4) * (cb / 5));
        } else {
            x = min_;
        }
        return Clamp(x);
    }
    // Styles 3 and 4 below a count of 5: f times the counted bet, varied.
    Amount Multiple(Amount cb, Amount f) {
        Amount x = f * cb;
        if (x == f * min_)
            x = Coin() ? Vary(x) : min_;
        else
            x = Vary(x);
        return Clamp(x);
    }

    double Style() {
        const Amount cb = Trunc(CountedBet(min_, in_.bettingUnit, in_.money, in_.trueCount));
        // The counted bet falls below the minimum only when the money does, and 0 then means no
        // bet.
        if (cb < min_) return 0;
        const int32_t tc = in_.trueCount;
        last_ = last_ || LastRound();
        switch (k_) {
        case 0: return static_cast<double>(Clamp(cb));
        case 1: return static_cast<double>(Style1(cb));
        case 2: {
            Amount x = 5 * cb;
            if (in_.inSession) x = (x != 5 * min_ || Coin()) ? Vary(x) : min_;
            return static_cast<double>(Clamp(x));
        }
        case 3: return static_cast<double>(Multiple(cb, 10));
        case 4: {
            if (tc < 5) return static_cast<double>(Multiple(cb, 5));
            // At a high count the bet is the cap divided by 1 to 10, if that reaches five times
            // the counted bet. Otherwise a second draw varies the five-fold bet.
            const Amount y = cap_ / (n_(10) + 1);
            if (y >= 5 * cb) return static_cast<double>(y);
            return static_cast<double>(Clamp(Vary(5 * cb)));
        }
        case 5:
            // A count above 2 starts the streak, which then carries on at lower counts until a
            // loss or until it passes 3. Starting from 1, one high count makes it 2; two low-count
            // rounds without a loss make it 3 and 4, and the next resets it to 1.
            if (tc > 2 || streak_ > 1) {
                if (in_.lostLast || (streak_ > 3 && tc <= 2)) {
                    streak_ = 1;
                } else {
                    ++streak_;
                    if (in_.winnings != 0) return Ride(in_.winnings);
                }
            }
            return static_cast<double>(cb);
        case 6: {
            if (tc <= 2) {
                Amount x = 5 * cb;
                x = (x != 5 * min_ || Coin()) ? Vary(x) : min_;
                return static_cast<double>(Clamp(x));
            }
            if (in_.lostLast || in_.winnings == 0) {
                const Amount d = n_(10);
                const Amount x = RoundDownToFive(5 * cb + (5 * cb / 10) * (d - 4));
                return static_cast<double>(Clamp(x));
            }
            return Ride(in_.winnings);
        }
        case 7: {
            if (tc <= 0) return static_cast<double>(Style1(cb));
            if (in_.lostLast) {
                // After a loss at a positive count the last bet is doubled within the limits: 40
                // becomes 80.
                const Amount x = Trunc(2 * in_.baseBet);
                if (x < min_) return static_cast<double>(min_);
                if (x > cap_) return static_cast<double>(cap_);
                return static_cast<double>(x);
            }
            const Amount d = n_(10);
            return static_cast<double>(Clamp(RoundDownToFive(2 * cb + (cb / 5) * (d - 4))));
        }
        default: return static_cast<double>(cb);
        }
    }

    // The tournament rules: true with the bet when they settle it, false when the style
    // rules choose (with the cap they leave).
    bool Tournament(double& bet) {
        const Amount m = Trunc(in_.money);
        const int32_t R = in_.rounds;
        const int32_t r = in_.round;
        const int32_t tc = in_.trueCount;
        const double lead = in_.lead;
        const double margin = in_.margin;
        if (m < min_) return Done(bet, 0);
        if (margin == static_cast<double>(m)) return Done(bet, min_);

        const double half = in_.money * 0.5;
        Amount limit;
        if (r < R) {
            // The draws are separate statements because C++ does not fix the order of calls within
            // one sum. They set how far behind the seat must be to risk all its money: at least
            // 1.25 times its money, plus an eighth for each point drawn.
            const Amount a = s_(R - r);
            const Amount b = s_(R - r);
            if (lead - in_.money > in_.money * (b * 0.125 + a * 0.125 + 1.25))
                limit = s_(20) < tc + 10 ? m : Trunc(half);
            else
                limit = Trunc(half);
        } else {
            limit = Trunc(half);
        }
        limit = std::min<Amount>(limit, max_);

        const bool leader = static_cast<double>(m) == lead;
        // With a minimum of 10, a maximum of 500 and a margin of 600, losing the minimum while a
        // rival wins 500 at even money still leaves 90 in hand. Style 4 is exempt and plays on.
        if (leader && !(margin <= static_cast<double>(min_ + max_) || k_ == 4))
            return Done(bet, min_);

        bool aggressive = false;
        if (r < R) {
            // The odds of an aggressive bet, in percent. At a count of 4 in round 22 of 25 they
            // are 20 + 45 = 65; being far behind adds 30, and the total is cut to 75.
            Amount o = tc >= 10 ? 50 : 5 * tc;
            if (r > R - 6) o += 15 * (r - R + 6);
            const double behind = lead - static_cast<double>(m);
            if (behind > max_ || behind > static_cast<double>(m)) o += 30;
            if (o < 0) o = 1;
            if (o > 75) o = 75;
            aggressive = s_(100) < o;
            cap_ = std::min<Amount>(max_, limit);
        } else {
            last_ = true;
            // The last round allows the whole money up to the table maximum, not the limit worked
            // out above.
            cap_ = std::min<Amount>(max_, m);
        }
        if (!last_ && !aggressive) return false;

        const Amount leadWhole = Trunc(lead);
        const Amount marginWhole = Trunc(margin);
        Amount a;
        if (!leader) {
            if (last_) {
                const Amount g = s_(10);
                if (g <= 4) {
                    // Aims to pass the leader by 1 to 40 minimums on an even-money win: a lead of
                    // 1000 against 700, with a minimum of 10 and a draw of 4, gives 1000 + 50 -
                    // 700 = 350.
                    a = leadWhole + (s_(40) + 1) * min_ - m;
                } else if (g >= 7) {
                    a = 0;
                } else {
                    const Amount j = s_(5);
                    const Amount i = s_(10);
                    a = leadWhole + (i - j + 1) * min_ - m;
                }
            } else {
                Amount g = s_(10);
                const int32_t left = R - r;
                // Lowering the draw in the three rounds before the last makes the full chase
                // likelier: with one round left it comes on five draws of ten instead of two.
                if (left >= 1 && left <= 3) g -= 4 - left;
                if (g <= 1) {
                    const Amount x = s_(80);
                    const Amount y = s_(20);
                    a = leadWhole + (x - y) * min_ - m;
                } else if (g >= 6) {
                    a = 0;
                } else {
                    const Amount x = s_(60);
                    const Amount y = s_(30);
                    const Amount d = s_(2) + 2;
                    a = (x - y) * min_ + (leadWhole - m) / d;
                }
            }
            a = RoundDownToFive(a);
        } else if (last_) {
            const Amount g = s_(10);
            if (g <= 1) {
                // Sized to answer a rival's maximum bet: with a maximum of 500, a margin of 200, a
                // minimum of 10 and a draw of 2, the bet is 330, which keeps the lead by 30 if
                // both win even money.
                a = RoundDownToFive((s_(5) + 1) * min_ + max_ - marginWhole);
            } else if (g >= 5) {
                return false;
            } else if (margin >= static_cast<double>(s_(40) * min_)) {
                return Burst(bet, 60, 25);
            } else {
                const Amount i = s_(20);
                const Amount j = s_(30);
                a = RoundDownToFive((j - i) * min_ + marginWhole);
            }
        } else {
            if (s_(15) >= 2) return false;
            if (margin >= static_cast<double>(s_(40) * min_)) return Burst(bet, 80, 50);
            const Amount x = s_(40);
            const Amount y = s_(40);
            a = RoundDownToFive((x - y) * min_ + marginWhole / 2);
        }
        // An amount below the minimum, including the 0 set on purpose above and any negative
        // result, hands the choice to the style rules, which keep the cap set here.
        if (a >= min_) return Done(bet, std::min(cap_, a));
        return false;
    }

    bool Burst(double& bet, int32_t t, int32_t o) {
        // Bets a random number of minimums: draws of 30 and 10 at a minimum of 10 give 200. When
        // the difference comes out below the minimum, the style rules choose instead.
        const Amount x = s_(t);
        const Amount y = s_(o);
        const Amount a = RoundDownToFive(min_ * (x - y));
        if (a < min_) return false;
        return Done(bet, std::min(cap_, a));
    }

    static bool Done(double& bet, Amount amount) {
        bet = static_cast<double>(amount);
        return true;
    }

    const int32_t k_;
    const BetChoiceInput& in_;
    // Refers to the caller's counter, which only style 5 reads or changes.
    int32_t& streak_;
    const Draw& n_;
    const Draw& s_;
    const Amount min_;
    const Amount max_;
    Amount cap_ = 0;
    bool last_ = false;
};

}  // namespace

double ChooseComputerBet(int32_t style, const BetChoiceInput& in, int32_t& streak,
                         const Draw& styleDraw, const Draw& tournamentDraw) {
    return Chooser(style, in, streak, styleDraw, tournamentDraw).Choose();
}

}  // namespace blackjack
