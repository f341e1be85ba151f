// The computer players' remarks after their own actions and after a pot, the pause
// between hands and which dealt cards lie face up, worked out by hand from the rules.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "poker/remarks.h"

namespace {

// Gives the numbers it was handed, in order (0 when none is left), and keeps the
// bounds it was asked for.
class Scripted : public PokerRandom {
public:
    explicit Scripted(std::deque<uint32_t> values) : values_(std::move(values)) {}
    uint32_t Next(uint32_t n) override {
        bounds.push_back(n);
        if (values_.empty()) return 0;
        const uint32_t v = values_.front();
        values_.pop_front();
        return v % n;
    }
    std::vector<uint32_t> bounds;

private:
    std::deque<uint32_t> values_;
};

// "9s 5h" -> cards (ranks 2 ... 9 T J Q K A, suits s h d c).
PokerCardSet Cards(const std::string& text) {
    const std::string ranks = "23456789TJQKA", suits = "shdc";
    static constexpr uint8_t kSuits[4] = {PokerCard::kSuit16, PokerCard::kSuit32,
                                          PokerCard::kSuit48, PokerCard::kSuit64};
    PokerCardSet set;
    for (size_t i = 0; i + 1 < text.size(); i += 3)
        set.Append(PokerCard::Make(static_cast<uint8_t>(ranks.find(text[i])),
                                   kSuits[suits.find(text[i + 1])]));
    return set;
}

}  // namespace

// Hold'em, five seats, small bet 10, big bet 20: a fold is "big" when 20 x (a + b + 5)
// is below the pot, a and b drawn below 10.
TEST(PokerRemarks, HoldemAfterItsOwnAction) {
    const struct {
        int remark, board;
        int32_t pot;
        std::deque<uint32_t> draws;
        int line;
    } rows[] = {
        {1, 3, 300, {4, 5}, 234},  // 20 x 14 = 280 < 300
        {1, 3, 280, {4, 5}, 232},  // not below: an ordinary fold
        {1, 5, 280, {4, 5}, 233},  // after the river
        {1, 0, 101, {0, 0}, 234},  // the least: 20 x 5 = 100
        {2, 3, 0, {}, 235},       {3, 5, 0, {}, 277},  {3, 0, 0, {1}, 278}, {3, 0, 0, {0}, 242},
        {3, 3, 0, {1}, 276},      {3, 4, 0, {0}, 242}, {4, 5, 0, {}, 241},  {4, 3, 0, {}, 238},
        {4, 4, 0, {}, 239},       {4, 0, 0, {}, 239},  {5, 5, 0, {}, 237},  {5, 4, 0, {}, 236},
        {6, 0, 0, {}, 240},
    };
    for (const auto& r : rows) {
        PokerRemarkSituation s;
        s.remark = r.remark;
        s.boardCards = r.board;
        s.seatsInHand = 5;
        s.pot = r.pot;
        s.smallBet = 10;
        s.bigBet = 20;
        Scripted rng(r.draws);
        EXPECT_EQ(PokerActionRemarkLine(s, rng), r.line) << r.remark << " board " << r.board;
        if (r.remark == 1) {
            EXPECT_EQ(rng.bounds, (std::vector<uint32_t>{10, 10}));
        }
    }
}

TEST(PokerRemarks, StudAfterItsOwnAction) {
    const struct {
        bool hiLo;
        int remark, cards;
        std::string showing;
        int line;
    } rows[] = {
        {false, 1, 7, "9s 5h Kd 2c", 233},
        {false, 1, 5, "9s 5h Kd", 232},
        {false, 3, 7, "9s 5h Kd 2c", 277},
        {true, 3, 4, "8s 5h", 264},  // showing eight-high or better
        {true, 3, 4, "As 8h", 264},  // the ace low
        {true, 3, 4, "9s 5h", 242},
        {true, 3, 4, "5s 5h", 242},  // a pair is no low
        {true, 3, 3, "5s", 242},     // third street
        {false, 3, 4, "8s 5h", 242},
        {false, 4, 7, "9s 5h Kd 2c", 241},
        {false, 4, 6, "9s 5h Kd 2c", 239},
        {false, 5, 5, "Js Jh 2d", 274},     // a pair of jacks, five cards
        {false, 5, 5, "Ts Th 2d", 236},     // tens are not enough, and not ten-high
        {false, 5, 6, "Js Jh 2d 3c", 236},  // six cards need two pair
        {false, 5, 6, "Js Jh 2d 2c", 274},
        {false, 5, 4, "Ts 5h", 275},  // ten-high
        {false, 5, 4, "Js 5h", 236},
        {false, 5, 3, "4s", 236},  // third street
        {true, 5, 4, "7s 2h", 266},
        {true, 5, 7, "Ks Qh 9d 3c", 237},
        {false, 6, 4, "Ks Qh", 240},
    };
    for (const auto& r : rows) {
        PokerRemarkSituation s;
        s.stud = true;
        s.hiLo = r.hiLo;
        s.remark = r.remark;
        s.cardsPerSeat = r.cards;
        s.seatsInHand = 4;
        s.pot = 10;
        s.smallBet = 10;
        s.bigBet = 20;
        s.showing = Cards(r.showing);
        Scripted rng({});
        EXPECT_EQ(PokerActionRemarkLine(s, rng), r.line)
            << r.remark << " " << r.showing << " cards " << r.cards;
    }
}

TEST(PokerRemarks, AfterAPot) {
    const struct {
        int32_t amount;
        int seats;
        std::deque<uint32_t> draws;
        int otherwise, code;
        std::vector<uint32_t> bounds;
    } rows[] = {
        {300, 5, {4, 5}, 7, 9, {10, 10}},             // 20 x 14 below 300
        {29, 5, {0, 0, 0, 0}, 7, 8, {10, 10, 1, 1}},  // below 10 x 3
        {30, 5, {0, 0, 0, 0}, 7, 7, {10, 10, 1, 1}},
        {30, 3, {0, 0}, 10, 10, {6, 6}},  // n / 4 of 0 draws nothing
        {29, 2, {0, 0}, 10, 8, {4, 4}},
    };
    for (const auto& r : rows) {
        Scripted rng(r.draws);
        EXPECT_EQ(PokerWinRemarkCode(r.amount, r.seats, 10, 20, r.otherwise, rng), r.code)
            << r.amount;
        EXPECT_EQ(rng.bounds, r.bounds) << r.amount;
    }
}

TEST(PokerRemarks, PausesAndFaces) {
    const int pauses[][2] = {{0, 60}, {1, 120}, {2, 180}, {3, 240}, {4, 240}, {10, 240}, {-1, 240}};
    for (const auto& p : pauses) EXPECT_EQ(PokerPauseTicks(p[0]), p[1]) << p[0];
    for (int card = 1; card <= 7; ++card) {
        EXPECT_TRUE(PokerCardFaceUp(true, card, true)) << card;
        EXPECT_EQ(PokerCardFaceUp(true, card, false), card >= 3 && card <= 6) << card;
    }
    EXPECT_FALSE(PokerCardFaceUp(false, 1, false));
    EXPECT_TRUE(PokerCardFaceUp(false, 2, true));
}
