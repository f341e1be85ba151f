// The poker game without a room: variants, table lines and money, seats and their
// places, the dealer, dealing from the deck and the discard pile, bankrolls and
// tournaments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "poker/game.h"
#include "poker_game/game_test_util.h"

using namespace poker_game_test;

// Each row is checked field by field against what PokerVariantOf returns. The numbers 0 and 7,
// just outside 1 to 6, must give the Texas Hold'em entry, so a caller always gets a usable variant
// and has no failure to test for.
TEST(PokerGameSetUp, VariantsByNumber) {
    const struct {
        int number;
        std::string title;
        int family, deal;
        bool hiLo;
        // -1 goes with the rows that are not hi-lo. The two hi-lo rows hold 0 and 1, so 0 is a
        // real qualifier and must not be read as "none".
        int qualifier;
    } rows[] = {
        {1, "Poker: Texas Hold'em", 3, 2, false, -1},
        {2, "Poker: Omaha Hold'em", 4, 2, false, -1},
        {3, "Poker: Omaha Hold'em Hi-Lo", 4, 2, true, 1},
        {4, "Poker: 7 Card Stud", 1, 1, false, -1},
        {5, "Poker: 7 Card Stud Hi-Lo", 1, 1, true, 0},
        {6, "Poker: 5 Card Draw", 0, 0, false, -1},
        {0, "Poker: Texas Hold'em", 3, 2, false, -1},  // unknown numbers
        {7, "Poker: Texas Hold'em", 3, 2, false, -1},
    };
    for (const auto& r : rows) {
        const PokerVariant& v = PokerVariantOf(r.number);
        EXPECT_EQ(v.title, r.title) << r.number;
        EXPECT_EQ(v.family, r.family) << r.number;
        EXPECT_EQ(v.dealKind, r.deal) << r.number;
        EXPECT_EQ(v.hiLo, r.hiLo) << r.number;
        EXPECT_EQ(v.lowQualifier, r.qualifier) << r.number;
    }
}

TEST(PokerGameSetUp, BuiltInTablesAndTheirMoney) {
    const struct {
        bool tournament;
        int small, big, ante, half;
        double buyIn;
    } rows[] = {
        {false, 2, 4, 1, 1, 0},   {false, 10, 20, 4, 5, 0},   {false, 50, 100, 20, 25, 0},
        {true, 2, 4, 1, 1, 1000}, {true, 10, 20, 4, 5, 5000}, {true, 50, 100, 20, 25, 20000},
    };
    SeededRandom rng(1);
    for (int i = 0; i < 6; ++i) {
        PokerTableLine line;
        ASSERT_TRUE(ParsePokerTableLine(PokerBuiltInTableLine(i), line)) << i;
        EXPECT_EQ(line.tournament, rows[i].tournament) << i;
        EXPECT_EQ(line.buyIn, rows[i].buyIn) << i;
        PokerGame game(line, nullptr, rng);
        EXPECT_EQ(game.SmallBet(), rows[i].small) << i;
        EXPECT_EQ(game.BigBet(), rows[i].big) << i;
        EXPECT_EQ(game.Ante(), rows[i].ante) << i;
        EXPECT_EQ(game.HalfBet(), rows[i].half) << i;
    }
    // An index outside 0 to 5 gives null instead of a default line, and ParsePokerTableLine
    // refuses null in turn, so the two calls can be chained without a check between them.
    EXPECT_EQ(PokerBuiltInTableLine(-1), nullptr);
    EXPECT_EQ(PokerBuiltInTableLine(6), nullptr);
}

// Every prize row of the built-in tournament tables adds up to the buy-ins paid (on
// line, where the seats at the table are the players).
TEST(PokerGameSetUp, PrizeRowsAddUpToTheBuyIns) {
    SeededRandom rng(1);
    for (int i = 3; i < 6; ++i) {
        const PokerTableLine line = LineOf(i);
        for (int players = 2; players <= 5; ++players) {
            TestCash cash(1e9);
            // The session names five players, but the prize row must follow the seats still taken
            // once the loop below has emptied the rest.
            Session session(0, {0, 1, 2, 3, 4});
            PokerGame game(line, &cash, rng);
            game.SetUpSeats(&session);
            // On-line seats come out of SetUpSeats as remote with a bankroll of -1, so the human
            // and the money to pay the buy-in have to be put in by hand before the tournament
            // starts.
            game.Seat(0).kind = PokerSeatKind::kHuman;
            for (int s = 0; s < 5; ++s) {
                if (s >= players)
                    game.Seat(s).Empty();
                else
                    game.Seat(s).bankroll = line.buyIn;
            }
            const PokerTournamentStart start = game.StartCasinoTournament(16, line.buyIn);
            ASSERT_TRUE(start.started);
            EXPECT_EQ(game.TournamentPlayers(), players);
            double sum = 0;
            // Sums all five places whatever the number of players, so a prize left over at a place
            // nobody can reach would show up as a wrong total.
            for (int place = 1; place <= 5; ++place) sum += game.Prize(place);
            EXPECT_EQ(sum, players * line.buyIn) << "table " << i << ", " << players;
        }
    }
}

// The refused lines cover too few numbers, a first number other than 0 or 1, a zero or negative
// small bet, a big bet below the small one, a negative buy-in, and prizes that are negative or not
// a number. In a full tournament line the numbers after the buy-in of 1000 fall into rows for 2 to
// 5 players: 1500 500, 2000 1000, 2500 1000 500 and 3000 1500 500 0.
TEST(PokerGameSetUp, UnreadableTableLinesAreRefused) {
    for (const char* text :
         {"", "x", "0 2", "2 2 4", "0 0 4", "0 4 2", "0 -2 4", "1 2 4 1000 1500 500 2000",
          "1 2 4 -5 1500 500 2000 1000 2500 1000 "
          "500 3000 1500 500 0",
          "1 2 4 1000 nan 500 2000 1000 2500 1000 500 3000 1500 500 0",
          "1 2 4 1000 -1 500 2000 1000 2500 1000 500 3000 1500 500 0"}) {
        PokerTableLine line;
        // A marker value: the parser may write to the result only once the whole text has been
        // accepted, so after a refusal 77 must still be there.
        line.smallBet = 77;
        EXPECT_FALSE(ParsePokerTableLine(text, line)) << text;
        EXPECT_EQ(line.smallBet, 77) << text;
    }
    PokerTableLine line;
    EXPECT_FALSE(ParsePokerTableLine(nullptr, line));
}

TEST(PokerGameSetUp, OffLineSeats) {
    SeededRandom rng(5);
    TestCash cash(1000);
    PokerGame game(LineOf(0), &cash, rng);
    game.SetUpSeats(nullptr);
    std::set<int> characters;
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(game.Seat(s).IsComputer()) << s;
        // With cash of 1000 a computer gets a random 0 to 999 plus 500, hence 500 to 1499.
        EXPECT_GE(game.Seat(s).bankroll, 500);
        EXPECT_LE(game.Seat(s).bankroll, 1499);
        characters.insert(game.Seat(s).character);
    }
    EXPECT_TRUE(game.Seat(4).IsHuman());
    EXPECT_EQ(game.Seat(4).bankroll, 1000);
    EXPECT_EQ(game.Seat(4).Position(), 4);
    characters.insert(game.Seat(4).character);
    // A set drops duplicates, so a size of 5 proves that no two seats share a character.
    EXPECT_EQ(characters.size(), 5u);
    for (int c : characters) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 7);
    }
    EXPECT_EQ(game.HouseDealer().Position(), -1);
    EXPECT_EQ(game.HouseDealer().Point(), (PokerPoint{205, 331}));
}

// A computer's bankroll: random(cash) + cash x 0.5, whatever the cash.
TEST(PokerGameSetUp, ComputerBankrolls) {
    // The bounds alone would also pass if each seed gave the same bankroll. These two flags ask
    // that the 300 seeds reach close to both ends of the range.
    bool low = false, high = false;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeededRandom rng(seed);
        TestCash cash(1000);
        PokerGame game(LineOf(0), &cash, rng);
        game.MakeComputer(0, 1);
        const double b = game.Seat(0).bankroll;
        ASSERT_GE(b, 500);
        ASSERT_LE(b, 1499);
        low = low || b < 600;
        high = high || b > 1400;
    }
    EXPECT_TRUE(low && high);
    // 1e15 does not fit a 32-bit random range, and 0.0 and 0.4 leave no whole unit to draw from.
    // In each case the result must stay finite, with at least half the cash and less than 2^32 on
    // top of it.
    for (double amount : {1e15, 0.0, 0.4}) {
        SeededRandom rng(3);
        TestCash cash(amount);
        PokerGame game(LineOf(0), &cash, rng);
        game.MakeComputer(2, 3);
        EXPECT_TRUE(std::isfinite(game.Seat(2).bankroll));
        EXPECT_GE(game.Seat(2).bankroll, amount * 0.5);
        EXPECT_LT(game.Seat(2).bankroll, amount * 0.5 + 4294967296.0);
    }
}

TEST(PokerGameSeats, CardsOfViews) {
    EXPECT_EQ(PokerCardOfView(2800).byte, 76);
    EXPECT_EQ(PokerCardOfView(2801).byte, 64);
    EXPECT_EQ(PokerCardOfView(2813).byte, 28);
    EXPECT_EQ(PokerCardOfView(2851).byte, 59);
    // 52 views giving 52 different deck cards shows that the mapping is one to one. The views on
    // either side, 2799 and 2852, must give kNone.
    std::set<uint8_t> bytes;
    for (int v = 2800; v <= 2851; ++v) {
        const PokerCard c = PokerCardOfView(v);
        EXPECT_TRUE(c.IsDeckCard()) << v;
        bytes.insert(c.byte);
    }
    EXPECT_EQ(bytes.size(), 52u);
    EXPECT_EQ(PokerCardOfView(2799).byte, PokerCard::kNone);
    EXPECT_EQ(PokerCardOfView(2852).byte, PokerCard::kNone);
}

TEST(PokerGameSeats, PositionsOnLineAndTheDealerMarker) {
    SeededRandom rng(1);
    Session session(2, {0, 1, 2, 3});
    PokerGame game(LineOf(0), nullptr, rng);
    game.SetUpSeats(&session);
    // Places turn with the local player: the place is (seat - me + 4) % 5. With me at 2, seat 0 is
    // at (0 - 2 + 4) % 5 = 2 and seat 2 itself at 4, the same place the human has off line.
    const int expected[5] = {2, 3, 4, 0, 1};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(game.PositionOfSeat(s), expected[s]) << s;
        EXPECT_EQ(game.Seat(s).Position(), expected[s]) << s;
        EXPECT_EQ(game.Seat(s).kind, PokerSeatKind::kRemote);
        EXPECT_EQ(game.Seat(s).bankroll, -1);
    }
    session.me = 3;
    game.SetDealer(0);
    EXPECT_EQ(game.DealerButtonPoint(), (PokerPoint{175, 220}));
    PokerGame offLine(LineOf(0), nullptr, rng);
    offLine.SetDealer(3);
    EXPECT_EQ(offLine.DealerButtonPoint(), (PokerPoint{465, 242}));
    EXPECT_EQ(offLine.CardSource(), (PokerPoint{600, 205}));
}

TEST(PokerGameSeats, NextDealerSkipsEmptySeats) {
    SeededRandom rng(1);
    TestCash cash(1000);
    PokerGame game(LineOf(0), &cash, rng);
    game.SetUpSeats(nullptr);
    game.Seat(0).Empty();
    // Starting at 4 makes the search wrap round: seat 0 is next but empty, so seat 1 gets the
    // deal. The second move checks that the mark leaves the old dealer.
    game.SetDealer(4);
    game.NextDealer();
    EXPECT_EQ(game.Dealer(), 1);
    EXPECT_TRUE(game.Seat(1).dealerMark);
    game.NextDealer();
    EXPECT_EQ(game.Dealer(), 2);
    EXPECT_FALSE(game.Seat(1).dealerMark);
    EXPECT_EQ(game.CardSource(), (PokerPoint{500, -40}));
}

// Betting index 0 is the first seat in the hand after the dealer, whoever deals.
TEST(PokerGameSeats, BettingIndexesFromTheSeatAfterTheDealer) {
    // The count starts at the seat after the dealer, wraps round and ends with the dealer, passing
    // over seats not in the hand. With dealer 4 and seats 0, 2 and 4 in, they get 0, 1 and 2. With
    // dealer 2 sitting out, seat 3 still starts at 0, followed by 4, 0 and 1.
    const struct {
        int dealer;
        int status[5];
        int index[5];
    } rows[] = {
        {0, {1, 1, 1, 1, 1}, {4, 0, 1, 2, 3}},
        {2, {1, 1, 0, 1, 1}, {2, 3, -1, 0, 1}},
        {4, {1, 0, 1, 0, 1}, {0, -1, 1, -1, 2}},
        {1, {3, 1, 1, 0, 1}, {-1, 2, 0, -1, 1}},  // a folded seat is not in the hand
    };
    SeededRandom rng(1);
    for (const auto& r : rows) {
        PokerGame game(LineOf(0), nullptr, rng);
        for (int s = 0; s < 5; ++s) game.Seat(s).status = r.status[s];
        game.SetDealer(r.dealer);
        int count = 0;
        for (int s : r.index) count += s >= 0;
        // This call both numbers the seats and returns how many are in the hand, so it has to come
        // after the statuses and the dealer are set and before any index is read.
        EXPECT_EQ(game.NumberSeatsFromDealer(), count);
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(game.Seat(s).bettingIndex, r.index[s])
                << "dealer " << r.dealer << " seat " << s;
            if (r.index[s] >= 0) {
                // The lookup from index to seat must be the exact inverse of the numbers stored in
                // the seats.
                EXPECT_EQ(game.SeatOfBettingIndex(r.index[s]), s);
            }
        }
    }
}

TEST(PokerGameCards, TheDeckThenThePileThenNothing) {
    SeededRandom rng(1);
    PokerGame game(LineOf(0), nullptr, rng);
    game.GetDeck().GetRandom().Seed(99);
    std::set<int> views;
    // Dealing round five seats gives seats 0 and 1 eleven cards each (cards 0, 5 ... 50 and 1, 6
    // ... 51) and the other three ten.
    for (int i = 0; i < 52; ++i) {
        Card* card = game.DealCard(i % 5);
        ASSERT_NE(card, nullptr);
        views.insert(card->GetViewNumber());
    }
    EXPECT_EQ(views.size(), 52u);
    // No card left and nothing discarded: dealing stops.
    EXPECT_EQ(game.DealCard(0), nullptr);
    // The failed deal must not put a null card in the hand, so seat 0 still has its eleven.
    EXPECT_EQ(game.Seat(0).Hand().size(), 11u);

    // Seat 1's eleven cards discarded: mixed, dealt again, and then nothing is left to
    // mix (no draw at all).
    game.ReturnCards(1);
    for (int i = 0; i < 10; ++i) ASSERT_NE(game.NextCard(), nullptr);
    // The pile was mixed when the first of the eleven cards was asked for. From here on neither
    // the last card nor the failed request may move the generator, since an extra draw would
    // change each later shuffle from the same seed.
    const int32_t position = game.GetDeck().GetRandom().GetPosition();
    Card* last = game.NextCard();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(game.NextCard(), nullptr);
    EXPECT_EQ(game.GetDeck().GetRandom().GetPosition(), position);
}

TEST(PokerGameCards, ReshufflesOfTinyPilesAndTheirOrder) {
    for (int pile : {0, 1, 2, 3}) {
        SeededRandom rng(1);
        PokerGame game(LineOf(0), nullptr, rng);
        game.GetDeck().GetRandom().Seed(7);
        // Seat 0 takes the whole deck and then releases it, which leaves the cards in neither the
        // deck nor the pile. Only those handed on to seat 1 are discarded, so the pile has exactly
        // the size under test.
        for (int i = 0; i < 52; ++i) game.DealCard(0);
        std::vector<Card*> held = game.Seat(0).ReleaseHand();
        for (int i = 0; i < pile; ++i) game.Seat(1).TakeCard(held[i]);
        game.ReturnCards(1);
        const int32_t before = game.GetDeck().GetRandom().GetPosition();
        game.ReshuffleDiscards();
        EXPECT_EQ(game.ReuseLimit(), pile);
        // Two cards or more are mixed: five passes of one draw a card.
        EXPECT_EQ(game.GetDeck().GetRandom().GetPosition(), before + (pile >= 2 ? 4 * 5 * pile : 0))
            << pile;
        std::set<Card*> out;
        while (Card* c = game.NextCard()) out.insert(c);
        EXPECT_EQ(out.size(), size_t(pile));
        game.ClearTable();
    }
    // The same seed, the same pile: the same order.
    std::vector<int> orders[2];
    for (auto& order : orders) {
        SeededRandom rng(1);
        PokerGame game(LineOf(0), nullptr, rng);
        game.GetDeck().GetRandom().Seed(1234);
        for (int i = 0; i < 52; ++i) game.DealCard(2);
        game.ReturnCards(2);
        while (Card* c = game.NextCard()) order.push_back(c->GetViewNumber());
    }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0].size(), 52u);
    // Sorting gives the plain ascending order of the views. The pile must come back in another
    // one, which shows that it was really mixed.
    std::vector<int> dealt(orders[0]);
    std::sort(dealt.begin(), dealt.end());
    EXPECT_NE(dealt, orders[0]);
}

TEST(PokerGameBankroll, TheHumansCashFollowsItsBankrollOutsideATournament) {
    SeededRandom rng(1);
    TestCash cash(1000);
    PokerGame game(LineOf(0), &cash, rng);
    game.SetUpSeats(nullptr);
    game.TakeFromBankroll(4, 30);
    EXPECT_EQ(cash.cash, 970);
    game.AddToBankroll(4, 100);
    EXPECT_EQ(cash.cash, 1070);
    // The cash before the computer's win. It must still be 1070 afterwards.
    const double computer = cash.cash;
    game.AddToBankroll(0, 500);  // a computer's bankroll is not the cash
    EXPECT_EQ(cash.cash, computer);
    game.TakeFromBankroll(4, 2000);
    EXPECT_EQ(cash.cash, 0);  // never below 0
}

namespace {

// A five-seat tournament at table 3 with the human paying 1000 of its 5000.
struct Tournament {
    // The generator and the cash are declared before the game because members are built in order
    // of declaration and the game is given both.
    SeededRandom rng{11};
    TestCash cash{5000};
    PokerGame game{LineOf(3), &cash, rng};
    PokerTournamentStart start;
    Tournament() {
        game.SetUpSeats(nullptr);
        start = game.StartCasinoTournament(16, 1000);
        // StartCasinoTournament hands out the chips but leaves the cash alone, so 5000 becomes
        // 4000 only through this line.
        if (start.started) cash.SaveCash(cash.cash - 1000);  // the room takes the buy-in
    }
    // Writes the bankrolls directly, then counts hands up to the sixteenth, because until then
    // TournamentWinner names a winner only if a single seat still holds a unit.
    void Finish(const double (&bankrolls)[5]) {
        for (int s = 0; s < 5; ++s) game.Seat(s).bankroll = bankrolls[s];
        while (game.TournamentHandsPlayed() < 16) game.CountTournamentHand();
    }
};

}  // namespace

TEST(PokerGameTournament, FiveSeatsAtTableThree) {
    Tournament t;
    ASSERT_TRUE(t.start.started);
    EXPECT_EQ(t.start.players, 5);
    EXPECT_EQ(t.start.tournamentPlayers, 5);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(t.game.Seat(s).bankroll, 1000) << s;
    EXPECT_EQ(t.cash.cash, 4000);
    EXPECT_EQ(t.game.TournamentWinner(), -1);

    t.Finish({1500, 1000, 0, 0, 2500});
    EXPECT_EQ(t.game.TournamentWinner(), 4);
    const double prizes[5] = {1500, 500, 0, 0, 3000};
    // A seat's place is one more than the number of seats with more chips. Seats 2 and 3, both
    // with nothing, therefore share place 4 and nobody is fifth.
    const int places[5] = {2, 3, 4, 4, 1};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(t.game.TournamentPlace(s), places[s]) << s;
        EXPECT_EQ(t.game.Prize(t.game.TournamentPlace(s)), prizes[s]) << s;
    }
    t.game.EndTournament();
    EXPECT_FALSE(t.game.IsTournament());
    // 4000 left after the buy-in plus the first prize of 3000. The 2500 chips the human ended with
    // are not added.
    EXPECT_EQ(t.cash.cash, 7000);
    // Paid once, and the bankroll is the player's money again.
    t.game.EndTournament();
    // This would write 2500 over the cash if the seat still held its chips. It changes nothing
    // because EndTournament has put the player's money back in the bankroll.
    t.game.SaveBankrollToCash();
    EXPECT_EQ(t.cash.cash, 7000);
}

TEST(PokerGameTournament, WinnerOnlyAtTheEndAndNeverOnATie) {
    Tournament t;
    t.game.Seat(0).bankroll = 5000;
    for (int s = 1; s < 5; ++s) t.game.Seat(s).bankroll = 0.5;  // below a unit
    EXPECT_EQ(t.game.TournamentWinner(), 0);                    // one seat holds a unit
    t.Finish({2500, 0, 0, 0, 2500});
    // -2 stands for a tie at the end, apart from the -1 of a tournament still being played. A lead
    // of one chip is enough to settle it, as the next lines show.
    EXPECT_EQ(t.game.TournamentWinner(), -2);
    t.game.Seat(4).bankroll = 2501;
    EXPECT_EQ(t.game.TournamentWinner(), 4);
}

// During a tournament the bankroll is chips: the cash is never overwritten by it.
TEST(PokerGameTournament, ChipsAreNotSavedAsCash) {
    Tournament t;
    // The chips go from 1000 to 1700 and then to 200, and none of these steps, nor the save, may
    // reach the 4000 in cash.
    t.game.AddToBankroll(4, 700);
    t.game.TakeFromBankroll(4, 1500);
    t.game.SaveBankrollToCash();
    EXPECT_EQ(t.cash.cash, 4000);
}

// A human who could not pay plays no part in the prizes, whatever its place.
TEST(PokerGameTournament, NoPrizeWithoutTheBuyIn) {
    SeededRandom rng(4);
    TestCash cash(500);
    PokerGame game(LineOf(3), &cash, rng);
    game.SetUpSeats(nullptr);
    const PokerTournamentStart start = game.StartCasinoTournament(16, 1000);
    // started tells whether the human is in, not whether a tournament is running: here it is false
    // while IsTournament is true with four players. A caller has to look at both.
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.box, PokerTournamentStart::kHumanCannotPay);
    EXPECT_EQ(start.tournamentPlayers, 4);
    EXPECT_TRUE(game.IsTournament());  // the computers play it out
    EXPECT_EQ(game.Seat(4).bankroll, 0);
    game.Seat(0).bankroll = 4000;
    for (int s = 1; s < 4; ++s) game.Seat(s).bankroll = 0;
    EXPECT_EQ(game.TournamentWinner(), 0);
    EXPECT_EQ(game.TournamentPlace(4), 2);  // tied with the busted computers
    // Place 2 is worth 1000 with four players, and the human shares that place with 0 chips.
    // HumanPrize must therefore look at the buy-in and not at the place alone.
    EXPECT_EQ(game.Prize(2), 1000);
    EXPECT_EQ(game.HumanPrize(), 0);
    game.EndTournament();
    EXPECT_EQ(cash.cash, 500);
    // The seat held 0 chips during the tournament. Ending it gives the bankroll the untouched cash
    // again.
    EXPECT_EQ(game.Seat(4).bankroll, 500);
}

TEST(PokerGameTournament, TooFewPlayers) {
    SeededRandom rng(4);
    TestCash cash(5000);
    Session session(0, {0, 1});
    PokerGame game(LineOf(3), &cash, rng);
    game.SetUpSeats(&session);
    // Leaves one taken seat although the session lists two players, so it is the seats that decide
    // whether there are enough.
    for (int s = 1; s < 5; ++s) game.Seat(s).Empty();
    game.Seat(0).kind = PokerSeatKind::kHuman;
    game.Seat(0).bankroll = 5000;
    const PokerTournamentStart start = game.StartCasinoTournament(16, 1000);
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.box, PokerTournamentStart::kTooFewPlayers);
    // Even a human who could pay ends with a bankroll of 0 when the start is refused, so the
    // caller must not go on using that bankroll as the player's money.
    EXPECT_EQ(game.Seat(0).bankroll, 0);
    EXPECT_FALSE(game.HumanBoughtIn());
}

TEST(PokerGameBankroll, AShortHumanAndTheRefill) {
    SeededRandom rng(1);
    TestCash cash(1);
    PokerGame game(LineOf(0), &cash, rng);  // minimum 2
    game.SetUpSeats(nullptr);
    const double computer = game.Seat(0).bankroll;
    // Off line the call returns the short seat and also adds 5000 to the bankrolls, even to a
    // computer that was not short. The human goes from 1 to 5001 and the cash follows.
    EXPECT_EQ(game.LowBankrollSeat(5000), 4);
    EXPECT_EQ(game.Seat(4).bankroll, 5001);
    EXPECT_EQ(game.Seat(0).bankroll, computer + 5000);
    EXPECT_EQ(cash.cash, 5001);
    EXPECT_EQ(game.LowBankrollSeat(5000), -1);

    Session session(0, {0, 1});
    PokerGame online(LineOf(0), &cash, rng);
    online.SetUpSeats(&session);
    online.Seat(0).kind = PokerSeatKind::kHuman;
    online.Seat(0).bankroll = 1;
    online.Seat(1).bankroll = 1;
    // On line the short seat is only reported: nobody's bankroll may be raised. Seat 1 is just as
    // short, yet the answer is the human's seat 0.
    EXPECT_EQ(online.LowBankrollSeat(5000), 0);
    EXPECT_EQ(online.Seat(0).bankroll, 1);
    EXPECT_EQ(online.Seat(1).bankroll, 1);
}

// A pile dropped on the table: a bet or a raise between the table's minimum and
// maximum, the amount to call taken off first.
TEST(PokerGameBankroll, BetsFromThePile) {
    SeededRandom rng(1);
    Session session(0, {0, 1});
    PokerGame game(LineOf(0), nullptr, rng);  // 2 to 4
    game.SetUpSeats(&session);
    game.SetCurrentSeat(1);
    // Facing a bet of 2, the pile less 2 must lie between 2 and 4: 3 leaves 1 and is too small, 6
    // leaves 4 and passes, 7 leaves 5 and is too big. Each refusal has its own line number, and a
    // bet has other ones than a raise. Not-a-number must be refused as too small, though a plain
    // "less than" comparison with it is false.
    const struct {
        double pile;
        bool facing;
        bool accepted;
        int line;
    } rows[] = {
        {1, false, false, 309}, {2, false, true, 0},   {4, false, true, 0},
        {5, false, false, 308}, {3, true, false, 431}, {4, true, true, 0},
        {6, true, true, 0},     {7, true, false, 432}, {std::nan(""), false, false, 309},
    };
    for (const auto& r : rows) {
        // The betting is set up afresh for each row, since the bet made for a facing row would
        // otherwise still be there to call in the next one.
        game.Betting().Setup(2);
        game.Betting().StartRound(0, 3);
        if (r.facing) game.Betting().Bet(2);
        session.sent.clear();
        game.Seat(1).pendingBet = 0;
        const PokerGame::PileBet bet = game.BetFromPile(r.pile);
        EXPECT_EQ(bet.accepted, r.accepted) << r.pile << " " << r.facing;
        EXPECT_EQ(bet.line, r.line) << r.pile << " " << r.facing;
        // A refused pile must leave no trace: nothing goes out to the other players and no bet is
        // left pending.
        if (!r.accepted) {
            EXPECT_TRUE(session.sent.empty());
            EXPECT_EQ(game.Seat(1).pendingBet, 0);
            continue;
        }
        EXPECT_EQ(game.Seat(1).pendingBet, r.pile - (r.facing ? 2 : 0));
        ASSERT_EQ(session.sent.size(), 1u);
        EXPECT_FALSE(session.sent[0].loopBack);
        // The record carries the raise alone, without the call: a pile of 6 facing 2 is sent as 4,
        // the same amount that is kept in pendingBet.
        const PokerWireRecord play = EncodePokerPlay(2, r.pile - (r.facing ? 2 : 0));
        EXPECT_EQ(session.sent[0].bytes,
                  std::vector<uint8_t>(play.bytes, play.bytes + play.length));
    }
}
