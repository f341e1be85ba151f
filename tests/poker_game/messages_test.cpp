// The table messages 9000 to 9009: their bytes, the checks of every field, and what
// the game does with them, for the sender's seat only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "poker/game.h"
#include "poker/tablemessages.h"
#include "poker_game/game_test_util.h"

using namespace poker_game_test;
using M = PokerTableMsg;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Of(const PokerWireRecord& r) { return Bytes(r.bytes, r.bytes + r.length); }

// Writes v at byte `at`, lowest byte first, growing the buffer with zeros where it is too short.
// The cast to unsigned keeps the shifts defined for negative values: -1 becomes four 0xff bytes.
void Put32(Bytes& b, size_t at, int32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
}

// A deal state of a fresh deck whose generator has the given seed.
Bytes DealStateBytes(int32_t seed, int32_t position, int32_t dealer, bool withDeck) {
    // The position goes into the record as given and is not read from the generator, which has
    // moved on with the shuffle. That lets the tests ask for positions no generator would report,
    // such as -1 or 4096.
    Deck deck;
    deck.GetRandom().Seed(seed);
    deck.Shuffle();
    return Of(EncodePokerDealState(seed, position, dealer, withDeck ? &deck : nullptr));
}

// For tests that need just the verdict; the decoded message is dropped.
PokerMsgCheck Check(const Bytes& b) {
    PokerTableMessage m;
    return DecodePokerTableMessage(b.data(), b.size(), m);
}

}  // namespace

// Compares with bytes written out by hand, because a layout change made in both encoder and
// decoder would still pass a round trip. The type leads, lowest byte first: 0x2c 0x23 is 0x232c,
// 9004. In the play record the play follows at byte 4 and the amount, an eight-byte double, at
// byte 8: 25.0 ends in 0x39 0x40.
TEST(PokerTableMessages, GoldenBytes) {
    // One byte a flag, at bytes 4 to 8, then three zero bytes that fill the record up to 12.
    const bool discards[5] = {true, false, false, true, false};
    const struct {
        Bytes encoded;
        Bytes expected;
    } rows[] = {
        {Of(EncodePokerPlay(2, 25.0)),
         {0x2c, 0x23, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x40}},
        {Of(EncodePokerBankroll(5000.0)),
         {0x2a, 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x88, 0xb3, 0x40}},
        {Of(EncodePokerAnte(true)), {0x29, 0x23, 0, 0, 1, 0, 0, 0}},
        {Of(EncodePokerDiscards(discards)), {0x2e, 0x23, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {Of(EncodePokerPlayers(3)), {0x31, 0x23, 0, 0, 3, 0, 0, 0}},
        {Of(EncodePokerJoin()), {0x28, 0x23, 0, 0}},
        {Of(EncodePokerReady()), {0x2f, 0x23, 0, 0}},
    };
    for (const auto& r : rows) EXPECT_EQ(r.encoded, r.expected);

    // Seed, position and dealer stand at bytes 4, 8 and 12, then 52 card records of 12 bytes: 16 +
    // 52 x 12 = 640. With no deck the length stays the same; the first card's value is -1, the
    // four 0xff bytes, and the other 620 bytes are zero.
    const Bytes host = Of(EncodePokerDealState(0x01020304, 0, 0, nullptr));
    ASSERT_EQ(host.size(), 640u);
    EXPECT_EQ(
        Bytes(host.begin(), host.begin() + 20),
        (Bytes{0x2d, 0x23, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(Bytes(host.begin() + 20, host.end()), Bytes(620, 0));
}

TEST(PokerTableMessages, RoundTrips) {
    PokerTableMessage m;
    Bytes b = Of(EncodePokerPlay(3, 0));
    ASSERT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
    EXPECT_EQ(m.type, M::kPlay);
    EXPECT_EQ(m.play, 3);
    b = Of(EncodePokerBankroll(1234.5));
    ASSERT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
    EXPECT_EQ(m.amount, 1234.5);
    b = Of(EncodePokerAnte(false));
    ASSERT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
    EXPECT_FALSE(m.antes);

    Deck deck;
    deck.GetRandom().Seed(17);
    deck.Shuffle();
    // 4095 and 4 are the highest position and dealer the decoder takes; 4096 and 5 are among the
    // refused rows further down.
    b = Of(EncodePokerDealState(17, 4095, 4, &deck));
    ASSERT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
    EXPECT_EQ(m.seed, 17);
    EXPECT_EQ(m.position, 4095);
    EXPECT_EQ(m.dealer, 4);
    ASSERT_TRUE(m.hasDeck);
    Deck::Record records[Deck::kCards];
    deck.WriteState(records);
    for (int i = 0; i < Deck::kCards; ++i) EXPECT_EQ(m.deck[i], records[i]) << i;
    // Longer records are read up to their own length.
    b.resize(700, 0xee);
    EXPECT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
}

TEST(PokerTableMessages, ShortRecordsAreRefused) {
    // One byte short of its type's length is enough to be refused. Join and ready are four bytes
    // long, so there the cut goes through the type itself.
    for (int32_t type : {M::kJoin, M::kAnte, M::kBankroll, M::kPlay, M::kDealState, M::kDiscards,
                         M::kReady, M::kClearPlay, M::kPlayers}) {
        Bytes b(M::LengthOf(type), 0);
        Put32(b, 0, type);
        b.pop_back();
        EXPECT_EQ(Check(b), PokerMsgCheck::kTooShort) << type;
    }
    EXPECT_EQ(Check(Bytes{}), PokerMsgCheck::kTooShort);
    PokerTableMessage m;
    // A null pointer is answered like a short record, even though the length given would do.
    EXPECT_EQ(DecodePokerTableMessage(nullptr, 16, m), PokerMsgCheck::kTooShort);
    // 9003 lies between the table's own numbers and is still not one of them, so a plain range
    // test on the type would not pass here.
    for (int32_t type : {8999, 9003, 9010, 3, -1}) {
        Bytes b(16, 0);
        Put32(b, 0, type);
        EXPECT_EQ(Check(b), PokerMsgCheck::kNotTableType) << type;
    }
}

TEST(PokerTableMessages, FieldsOutOfRangeAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::pair<const char*, Bytes>> rows;
    // The name given with each record is printed on failure, as the rows are checked together at
    // the end.
    auto add = [&](const char* what, Bytes b) { rows.emplace_back(what, std::move(b)); };
    {
        Bytes b = Of(EncodePokerAnte(true));
        b[4] = 2;
        add("ante flag 2", b);
    }
    // The encoders write these amounts without complaint, so the decoder has to refuse them. -1
    // matters most: it is what a seat's bankroll holds while unknown, and no record may bring it
    // in.
    for (double v : {nan, inf, -inf, -1.0, -0.5}) {
        add("bankroll", Of(EncodePokerBankroll(v)));
        add("play amount", Of(EncodePokerPlay(2, v)));
    }
    for (int32_t play : {0, 4, -1}) add("play", Of(EncodePokerPlay(play, 0)));
    for (int32_t position : {-1, 4096, 1 << 30})
        add("position", DealStateBytes(5, position, 0, true));
    // These states carry no deck, so the dealer has to be checked whether or not cards follow.
    for (int32_t dealer : {-1, 5, 7}) add("dealer", DealStateBytes(5, 0, dealer, false));
    {
        // Each case starts again from the good record and spoils one field, so the refusal can
        // come from that field alone. The first card starts at byte 16: value, face view at + 4,
        // rank index at + 8. 2799 and 2852 are the neighbours of the 52 views 2800 to 2851.
        Bytes good = DealStateBytes(5, 0, 0, true);
        Bytes b = good;
        Put32(b, 16 + 4, 2799);  // the first card's face view
        add("face view 2799", b);
        b = good;
        Put32(b, 16 + 4, 2852);
        add("face view 2852", b);
        b = good;  // the second card the same as the first
        // Both records are valid by themselves; the repeat shows only when the cards are compared
        // with one another.
        std::memcpy(b.data() + 16 + 12, b.data() + 16, 12);
        add("a card twice", b);
        b = good;
        Put32(b, 16, 99);  // a value that is not its face's
        add("value", b);
        b = good;
        Put32(b, 16 + 8, 0);
        add("rank index", b);
    }
    {
        const bool flags[5] = {};
        Bytes b = Of(EncodePokerDiscards(flags));
        // Byte 8 is the last of the five flags, so a check that stopped short of the fifth would
        // let this through.
        b[8] = 2;
        add("discard flag", b);
    }
    for (int32_t players : {-1, 6}) add("players", Of(EncodePokerPlayers(players)));
    for (const auto& [what, b] : rows) EXPECT_EQ(Check(b), PokerMsgCheck::kBadField) << what;
}

namespace {

// An on-line table of players 0, 1 and 3, seen by player `me`.
struct Table {
    SeededRandom rng{2};
    TestCash cash{800};
    Session session;
    // Members are built in the order declared, and the game is given the cash account and the
    // generator, so both have to stand above it.
    PokerGame game{LineOf(0), &cash, rng};
    explicit Table(int32_t me = 1) : session(me, {0, 1, 3}) {
        game.SetUpSeats(&session);
        // Clears what the set-up put in the seats, so that the table holds just the three joiners
        // added next. Seats 2 and 4 stay empty, and the game is left waiting for a deal state.
        for (int s = 0; s < 5; ++s) game.Seat(s).Empty();
        for (int32_t p : {0, 1, 3}) game.AddJoiner(p);
        game.AddJoiners();
    }
    // Pass false for fromNetwork to stand in for a notice of the session itself; the game treats
    // the same bytes differently when they come from a player.
    PokerGame::MsgResult Send(int32_t sender, const Bytes& b, bool fromNetwork = true) {
        return game.HandleTableMessage(sender, b.data(), b.size(), fromNetwork);
    }
    // Ends the wait for the deal state, without which plays and the like are taken but have no
    // effect. A failed ASSERT leaves just this helper, and the test calling it runs on.
    void Synchronise() {
        ASSERT_EQ(Send(0, DealStateBytes(1, 0, 0, false)), PokerGame::MsgResult::kTaken);
    }
};

// What a message may change: compared before and after a refused one.
struct Snapshot {
    struct SeatState {
        int kind, status;
        double bankroll, raiseAmount;
        bool anteAnswered, playPending, ready, departed, discardsReceived;
        int32_t play, players;
        // Compares member by member, so a field added to the struct is compared without further
        // work, once the constructor below fills it.
        bool operator==(const SeatState&) const = default;
    } seats[5];
    int32_t seed, position;
    int dealer;
    bool waiting;
    std::vector<int32_t> joiners;
    bool operator==(const Snapshot&) const = default;
    explicit Snapshot(PokerGame& g) {
        for (int s = 0; s < 5; ++s) {
            const PokerPlayer& p = g.Seat(s);
            // The values go in by position and must keep the order of SeatState's members: two
            // flags swapped would still compile. The comparison on ready yields a bool, as braces
            // refuse to narrow a number to one.
            seats[s] = {p.kind,        p.status,    p.bankroll, p.raiseAmount,      p.anteAnswered,
                        p.playPending, p.ready > 0, p.departed, p.discardsReceived, p.play,
                        p.players};
        }
        seed = g.GetDeck().GetRandom().GetSeed();
        position = g.GetDeck().GetRandom().GetPosition();
        dealer = g.Dealer();
        waiting = g.WaitingForDealState();
        joiners = g.Joiners();
    }
};

}  // namespace

TEST(PokerTableMessageHandling, OnlySeatsOfTheSessionAreHeard) {
    Table t;
    // Without this the game would ignore most of these messages anyway, and an unchanged table
    // would say nothing about the sender.
    t.Synchronise();
    const Bytes messages[] = {Of(EncodePokerBankroll(50)), Of(EncodePokerPlay(2, 10)),
                              Of(EncodePokerAnte(true)),   DealStateBytes(9, 3, 2, true),
                              Of(EncodePokerJoin()),       Of(EncodePokerPlayers(2))};
    for (const Bytes& b : messages) {
        // -1, 5 and 100 are no seats at all. The records themselves are well formed, so the sender
        // is the reason for the refusal.
        for (int32_t sender : {-1, 5, 2, 4, 100}) {  // 2 and 4 are seats but not players
            const Snapshot before(t.game);
            EXPECT_EQ(t.Send(sender, b), PokerGame::MsgResult::kRefused) << sender;
            EXPECT_TRUE(Snapshot(t.game) == before) << sender;
        }
    }
    // A bad record from a good sender changes nothing either.
    Bytes bad = DealStateBytes(9, 4096, 2, true);
    const Snapshot before(t.game);
    EXPECT_EQ(t.Send(3, bad), PokerGame::MsgResult::kRefused);
    EXPECT_TRUE(Snapshot(t.game) == before);
}

TEST(PokerTableMessageHandling, EachMessageActsOnItsSendersSeat) {
    Table t;
    t.Synchronise();
    EXPECT_EQ(t.Send(3, Of(EncodePokerAnte(true))), PokerGame::MsgResult::kTaken);
    EXPECT_EQ(t.game.Seat(3).status, PokerSeatStatus::kIn);
    EXPECT_TRUE(t.game.Seat(3).anteAnswered);
    t.Send(0, Of(EncodePokerAnte(false)));
    EXPECT_EQ(t.game.Seat(0).status, PokerSeatStatus::kOut);

    t.Send(3, Of(EncodePokerBankroll(250)));
    EXPECT_EQ(t.game.Seat(3).bankroll, 250);
    t.Send(3, Of(EncodePokerPlay(2, 40)));
    EXPECT_TRUE(t.game.Seat(3).playPending);
    EXPECT_EQ(t.game.Seat(3).play, 2);
    EXPECT_EQ(t.game.Seat(3).raiseAmount, 40);
    t.Send(3, Of(EncodePokerPlay(1, 99)));  // the amount counts for a raise only
    EXPECT_EQ(t.game.Seat(3).play, 1);
    EXPECT_EQ(t.game.Seat(3).raiseAmount, 40);
    const bool flags[5] = {false, true, true, false, true};
    t.Send(3, Of(EncodePokerDiscards(flags)));
    EXPECT_TRUE(t.game.Seat(3).discardsReceived);
    EXPECT_TRUE(t.game.Seat(3).discards[4]);
    EXPECT_FALSE(t.game.Seat(3).discards[0]);
    t.Send(3, Of(EncodePokerReady()));
    EXPECT_TRUE(t.game.Seat(3).ready);
    t.Send(3, Of(EncodePokerPlayers(3)));
    EXPECT_EQ(t.game.Seat(3).players, 3);
    // Built by hand as a bare type of four bytes. It takes back the pending play, the ready mark
    // and the raise amount together.
    Bytes clear(4, 0);
    Put32(clear, 0, M::kClearPlay);
    EXPECT_EQ(t.Send(3, clear), PokerGame::MsgResult::kTaken);
    EXPECT_FALSE(t.game.Seat(3).playPending);
    EXPECT_FALSE(t.game.Seat(3).ready);
    EXPECT_EQ(t.game.Seat(3).raiseAmount, 0);
    // Nothing reached the other seats.
    EXPECT_FALSE(t.game.Seat(0).playPending);
    // Seat 0 has sent a deal state and an ante but no bankroll, so its own is still the -1 of an
    // unknown one.
    EXPECT_EQ(t.game.Seat(0).bankroll, -1);
    // A message type that is not the table's is left to the room.
    Bytes other(8, 0);
    Put32(other, 0, 9003);
    EXPECT_EQ(t.Send(3, other), PokerGame::MsgResult::kNotMine);
}

TEST(PokerTableMessageHandling, UntilTheDealStateOnlyJoinsAndTheStateAct) {
    Table t;
    ASSERT_TRUE(t.game.WaitingForDealState());
    // kTaken says that the message was the table's, not that it had an effect: the play is dropped
    // while the game waits.
    EXPECT_EQ(t.Send(3, Of(EncodePokerPlay(2, 40))), PokerGame::MsgResult::kTaken);
    EXPECT_FALSE(t.game.Seat(3).playPending);
    EXPECT_EQ(t.Send(3, Of(EncodePokerJoin())), PokerGame::MsgResult::kTaken);
    EXPECT_EQ(t.game.Joiners(), std::vector<int32_t>{3});
    t.Send(3, Of(EncodePokerJoin()));  // asked twice: one place in the list
    EXPECT_EQ(t.game.Joiners(), std::vector<int32_t>{3});
    t.Synchronise();
    EXPECT_FALSE(t.game.WaitingForDealState());
}

TEST(PokerTableMessageHandling, ABankrollAtATournamentTableIsTakenOnce) {
    SeededRandom rng(2);
    Session session(0, {0, 1});
    PokerGame game(LineOf(3), nullptr, rng);
    game.SetUpSeats(&session);
    // Takes the place of a deal state; while waiting, the game would drop both bankrolls and the
    // test would fail at the first.
    game.SetWaitingForDealState(false);
    game.StartCasinoTournament(16, 1000);  // seat 1's bankroll still unknown: no player yet
    // Marks the bankroll unknown, which is what lets the first record in. The second is just as
    // valid, but it finds 1000 there and leaves it.
    game.Seat(1).bankroll = -1;
    const Bytes first = Of(EncodePokerBankroll(1000)), later = Of(EncodePokerBankroll(9000));
    game.HandleTableMessage(1, first.data(), first.size(), true);
    EXPECT_EQ(game.Seat(1).bankroll, 1000);
    game.HandleTableMessage(1, later.data(), later.size(), true);
    EXPECT_EQ(game.Seat(1).bankroll, 1000);
}

TEST(PokerTableMessageHandling, TheDealStateSeedsAndOrdersTheDeck) {
    Table t;
    // With no deck: seed, position and dealer only.
    Deck::Record before[Deck::kCards];
    // Kept to show that a state without a deck leaves the order of the cards alone, though it
    // changes seed, position and dealer.
    t.game.GetDeck().WriteState(before);
    ASSERT_EQ(t.Send(0, DealStateBytes(77, 12, 3, false)), PokerGame::MsgResult::kTaken);
    EXPECT_EQ(t.game.GetDeck().GetRandom().GetSeed(), 77);
    EXPECT_EQ(t.game.GetDeck().GetRandom().GetPosition(), 12);
    EXPECT_EQ(t.game.Dealer(), 3);
    EXPECT_TRUE(t.game.Seat(3).dealerMark);
    Deck::Record after[Deck::kCards];
    t.game.GetDeck().WriteState(after);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));

    // The whole state: the receiver's next shuffles are the sender's.
    Deck sender;
    sender.GetRandom().Seed(4242);
    sender.Shuffle();
    sender.Shuffle();
    // The position is read after the two shuffles. Sending 0 instead would start the receiver at
    // another place in the sequence, and its shuffles would part from the sender's.
    const PokerWireRecord state =
        EncodePokerDealState(4242, sender.GetRandom().GetPosition(), 1, &sender);
    ASSERT_EQ(t.game.HandleTableMessage(0, state.bytes, state.length, true),
              PokerGame::MsgResult::kTaken);
    // Both decks shuffle once a round, so a difference in how far the generators advance would
    // show in a later round even if the first one agreed.
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
        sender.Shuffle();
        t.game.GetDeck().Shuffle();
        Deck::Record a[Deck::kCards], b[Deck::kCards];
        sender.WriteState(a);
        t.game.GetDeck().WriteState(b);
        EXPECT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(b))) << shuffle;
    }
}

TEST(PokerTableMessageHandling, APlayerLeavingAndTheOldestSeatHandingOverTheState) {
    Table t(0);  // I am player 0, the oldest seat
    t.Synchronise();
    // Player 3 is put on the waiting list first, so that the departure has to clear the list as
    // well as mark the seat.
    t.game.AddJoiner(3);
    t.Send(3, Bytes{3, 0, 0, 0, 3, 0, 0, 0}, false);  // the session's notice: 3 left
    EXPECT_TRUE(t.game.Seat(3).departed);
    EXPECT_TRUE(t.game.Joiners().empty());
    // The same notice from the network is no notice.
    EXPECT_EQ(t.Send(1, Bytes{3, 0, 0, 0, 1, 0, 0, 0}, true), PokerGame::MsgResult::kNotMine);
    EXPECT_FALSE(t.game.Seat(1).departed);

    // A latecomer: I am the oldest and this is not the first pass, so I send it the
    // state, to it alone, with the dealer and the deck's order.
    t.session.players.insert(4);
    EXPECT_EQ(t.Send(4, Of(EncodePokerJoin())), PokerGame::MsgResult::kTaken);
    // Forgets what was sent up to here, so that the count below covers AddJoiners alone.
    t.session.sent.clear();
    t.game.AddJoiners();
    ASSERT_EQ(t.session.sent.size(), 1u);
    EXPECT_EQ(t.session.sent[0].to, 4);
    EXPECT_EQ(t.game.Seat(4).kind, PokerSeatKind::kRemote);
    EXPECT_EQ(t.game.Seat(4).bankroll, -1);
    PokerTableMessage m;
    const Bytes& b = t.session.sent[0].bytes;
    ASSERT_EQ(DecodePokerTableMessage(b.data(), b.size(), m), PokerMsgCheck::kOk);
    EXPECT_TRUE(m.hasDeck);
    // The seed is the one Synchronise brought in, so the latecomer gets the table's running state
    // and not a new one.
    EXPECT_EQ(m.seed, 1);

    // Another seat than the oldest sends nothing.
    Table other(1);
    other.Synchronise();
    other.session.players.insert(4);
    other.Send(4, Of(EncodePokerJoin()));
    other.session.sent.clear();
    other.game.AddJoiners();
    EXPECT_TRUE(other.session.sent.empty());
    EXPECT_EQ(other.game.Seat(1).kind, PokerSeatKind::kHuman);
}
