/*
 * Keeps the state of one poker table: its seats and their money, the dealer, the supply of cards,
 * the tournament and the talk with other machines. Cards pass from the deck to a hand, from there
 * to the discards, and back into play when the deck runs out. SetUpSeats stores the link and so
 * comes before the on-line calls; without a link the seats are filled with computers and one
 * human. With a link, local actions are encoded and sent, while incoming records pass the checks
 * of HandleTableMessage before ApplyMessage changes a seat. Until a deal state arrives, other
 * table messages except joins are dropped.
 */
#include "poker/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/routines.h"

namespace {

// The first row doubles as the fallback of PokerVariantOf, and the constructor starts from number
// 1, so moving another game to the front changes what an unknown number gives.
constexpr PokerVariant kVariants[] = {
    {1, "Poker: Texas Hold'em", PokerVariant::kFamilyTexas, PokerVariant::kDealBoard, false, -1},
    {2, "Poker: Omaha Hold'em", PokerVariant::kFamilyOmaha, PokerVariant::kDealBoard, false, -1},
    {3, "Poker: Omaha Hold'em Hi-Lo", PokerVariant::kFamilyOmaha, PokerVariant::kDealBoard, true,
     1},
    {4, "Poker: 7 Card Stud", PokerVariant::kFamilyStud, PokerVariant::kDealStud, false, -1},
    {5, "Poker: 7 Card Stud Hi-Lo", PokerVariant::kFamilyStud, PokerVariant::kDealStud, true, 0},
    {6, "Poker: 5 Card Draw", PokerVariant::kFamilyDraw, PokerVariant::kDealDraw, false, -1},
};

// The first number tells a tournament (1) from a plain table (0); the small and big bets follow. A
// tournament adds the buy-in and eleven prizes: with a buy-in of 1000, two players share 1500 and
// 500, three share 2000 and 1000, and so on. In these lines each group adds up to the players
// times the buy-in, which a new line should keep.
constexpr const char* kTableLines[] = {
    "0 2 4",
    "0 10 20",
    "0 50 100",
    "1 2 4 1000 1500 500 2000 1000 2500 1000 500 3000 1500 500 0",
    "1 10 20 5000 7500 2500 10000 5000 12500 5000 2500 15000 7500 2500 0",
    "1 50 100 20000 30000 10000 40000 20000 50000 20000 10000 60000 30000 10000 0",
};

// Where each tournament size's prizes go: the players, and how many places are paid.
constexpr struct {
    int players;
    int places;
} kPrizeRows[] = {{2, 2}, {3, 2}, {4, 3}, {5, 4}};

// Text beyond 159 characters is cut off by snprintf, never written past the buffer.
void Trace(const char* format, auto... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    DebugTrace(text);
}

// The test for finite values matters because sscanf accepts "nan" and "inf" for a double. Zero
// passes, since an unpaid place has a prize of 0.
bool IsMoney(double v) { return std::isfinite(v) && v >= 0; }

// Draws seven distinct characters 0 to 6, each drawn again while it equals an
// earlier one.
void DrawCharacters(PokerRandom& rng, int (&drawn)[7]) {
    // The search covers just the entries before i, so the first draw never repeats. At most six of
    // the seven characters are taken when the last is drawn, which leaves one to find, but the
    // number of draws used up varies.
    for (int i = 0; i < 7; ++i) {
        bool repeat;
        do {
            drawn[i] = rng.Draw(7);
            repeat = std::find(drawn, drawn + i, drawn[i]) != drawn + i;
        } while (repeat);
    }
}

}  // namespace

const PokerVariant& PokerVariantOf(int number) {
    for (const PokerVariant& v : kVariants)
        if (v.number == number) return v;
    // An unknown number still yields a valid row, so the pointer kept in variant_ is never null.
    return kVariants[0];
}

// The null for an index outside the list can go straight into ParsePokerTableLine, which answers
// null with false.
const char* PokerBuiltInTableLine(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kTableLines))) return nullptr;
    return kTableLines[index];
}

// Everything is read into a local line and copied to the output at the very end, so a refused text
// leaves the caller's line untouched.
bool ParsePokerTableLine(const char* text, PokerTableLine& out) {
    if (text == nullptr) return false;
    PokerTableLine line;
    int flag = 0;
    // The flag is read by itself first because it decides how many numbers must follow: three in
    // all for a plain table, fifteen for a tournament.
    if (std::sscanf(text, "%d", &flag) != 1 || (flag != 0 && flag != 1)) return false;
    line.tournament = flag == 1;
    int small = 0, big = 0;
    if (line.tournament) {
        int buyIn = 0;
        double* p = line.prizes;
        const int read = std::sscanf(
            text, "%d %d %d %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &flag, &small, &big,
            &buyIn, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10]);
        // Fifteen is the flag, two bets, the buy-in and eleven prizes. A shorter line is refused
        // here, before the prizes are looked at; text after the fifteenth number is ignored.
        if (read != 15 || buyIn < 0) return false;
        line.buyIn = buyIn;
        for (double prize : line.prizes)
            if (!IsMoney(prize)) return false;
    } else if (std::sscanf(text, "%d %d %d", &flag, &small, &big) != 3) {
        return false;
    }
    // Both bets are at least 1 from here on, and the big one is never below the small one, so the
    // range BetFromPile accepts is never empty for a parsed line.
    if (small < 1 || big < small) return false;
    line.smallBet = small;
    line.bigBet = big;
    out = line;
    return true;
}

PokerGame::PokerGame(const PokerTableLine& line, PokerCashAccount* cash, PokerRandom& rng)
    : line_(line), cash_(cash), rng_(rng), variant_(&PokerVariantOf(1)), deck_(new Deck()) {
    SetUpMoney();
    house_.kind = PokerSeatKind::kEmpty;
    house_.character = PokerPlayer::kHouseCharacter;
    house_.SetPosition(-1);
    for (int s = 0; s < kSeats; ++s) seats_[s].SetPosition(s);
    // The prize table: the eleven prizes in the rows of 2 to 5 tournament players.
    int next = 0;
    // The slot is players * 5 + place, the same sum Prize uses: two players fill 11 and 12, three
    // 16 and 17, four 21 to 23, five 26 to 29. The places of the rows must add up to the eleven
    // prizes of the line (2 + 2 + 3 + 4), or next runs past them.
    for (const auto& row : kPrizeRows)
        for (int place = 1; place <= row.places; ++place)
            prizes_[row.players * 5 + place] = line_.prizes[next++];
    SetDealer(0);
}

PokerGame::~PokerGame() {
    // The body of a destructor runs before the members are destroyed, so the hands let go of their
    // cards while the deck still exists.
    for (PokerPlayer& seat : seats_) seat.ReleaseHand();
    house_.ReleaseHand();
}

void PokerGame::SetUpMoney() {
    // Half the small bet, rounded down to a multiple of 5 by whole division, then four fifths of
    // that as the ante. A small bet of 50 gives 25 and 20, and 10 gives 5 and 4. A small bet of 2
    // gives 0 for the half, so both floors of 1 apply.
    halfBet_ = line_.smallBet / 2 / 5 * 5;
    if (halfBet_ < 1) halfBet_ = 1;
    ante_ = static_cast<int32_t>(halfBet_ * 0.8);
    if (ante_ < 1) ante_ = 1;
}

void PokerGame::SetUpVariant(int number) { variant_ = &PokerVariantOf(number); }

// Draw games have no case of their own and are reported as kTexas, like the hold'em game.
PokerFamily PokerGame::Family() const {
    switch (variant_->family) {
    case PokerVariant::kFamilyStud:
        return variant_->hiLo ? PokerFamily::kStudHiLo : PokerFamily::kStud;
    case PokerVariant::kFamilyOmaha:
        return variant_->hiLo ? PokerFamily::kOmahaHiLo : PokerFamily::kOmaha;
    default: return PokerFamily::kTexas;
    }
}

int PokerGame::HumanSeat() const {
    for (int s = 0; s < kSeats; ++s)
        if (seats_[s].IsHuman()) return s;
    return -1;
}

void PokerGame::SetUpSeats(PokerTableLink* link) {
    link_ = link;
    // The draw happens before the branch, so the generator moves on even for an on-line table that
    // uses none of the characters. The + 1 below turns 0 to 6 into characters 1 to 7.
    int drawn[7];
    DrawCharacters(rng_, drawn);
    if (link_ == nullptr) {
        for (int s = 0; s < 4; ++s) MakeComputer(s, drawn[s] + 1);
        seats_[4].kind = PokerSeatKind::kHuman;
        seats_[4].character = drawn[4] + 1;
        seats_[4].bankroll = cash_ ? cash_->Cash() : 0;
        for (int s = 0; s < kSeats; ++s) seats_[s].SetPosition(s);
    } else {
        // With a link no seat is known to be ours yet: all start as remote with an unknown
        // bankroll, and AddJoiners later makes our own one human. PositionOfSeat reads link_,
        // which is why that was stored first.
        for (int s = 0; s < kSeats; ++s) {
            seats_[s].kind = PokerSeatKind::kRemote;
            seats_[s].character = PokerPlayer::kHouseCharacter;
            seats_[s].bankroll = PokerPlayer::kUnknownBankroll;
            seats_[s].SetPosition(PositionOfSeat(s));
        }
    }
}

void PokerGame::MakeComputer(int seat, int character) {
    PokerPlayer& p = seats_[seat];
    p.kind = PokerSeatKind::kComputer;
    p.character = character;
    p.status = PokerSeatStatus::kIn;
    // StartCasinoTournament sets tournament_ and buyIn_ before it calls this, so its computers
    // start with the buy-in rather than a share of the human's cash.
    if (tournament_) {
        p.bankroll = buyIn_;
    } else {
        // random(cash) over the whole part of the cash, which may be far beyond what
        // the generator takes: clamped to its largest bound.
        const double cash = cash_ ? std::max(0.0, cash_->Cash()) : 0;
        // Outside a tournament a computer gets a random part plus half of the cash: cash of 1000
        // gives Next(1000) + 500. Below one whole unit the generator is not asked, so it never
        // gets a bound of zero, and cash of 0.5 gives 0.25.
        const double whole =
            std::min(std::floor(cash), double(std::numeric_limits<uint32_t>::max()));
        p.bankroll = double(whole >= 1 ? rng_.Next(static_cast<uint32_t>(whole)) : 0) + cash * 0.5;
    }
    p.ai.SetUpPersonality(PokerPersonalityOfCharacter(character), rng_);
    for (int other = 0; other < kSeats; ++other) p.ai.ResetOpponent(other);
}

// ---- Dealer and turn ----

void PokerGame::SetDealer(int seat) {
    static constexpr PokerPoint kSources[8] = {{60, -40},  {250, -40}, {500, -40}, {600, 205},
                                               {600, 305}, {250, 400}, {60, 400},  {10, 205}};
    // The clamp keeps dealer_ a valid index into the seats and the point tables, whatever number
    // the caller passes.
    dealer_ = std::clamp(seat, 0, kSeats - 1);
    cardSource_ = kSources[dealer_];
}

void PokerGame::NextDealer() {
    seats_[dealer_].dealerMark = false;
    int next = dealer_;
    // The number of steps is bounded, so a table with no other occupied seat ends the search too.
    // The old mark comes off before SetDealer changes dealer_, or it would stay on the old seat.
    for (int step = 0; step < kSeats; ++step) {
        next = NextSeatAfter(next);
        if (!seats_[next].IsEmpty()) break;
    }
    SetDealer(next);
    seats_[dealer_].dealerMark = true;
}

int PokerGame::PositionOfSeat(int seat) const {
    if (link_ == nullptr) return seat;
    const int me = link_->MyPlayerNumber();
    // Turns the table so that our own seat takes the last position, where the human also sits
    // without a link. With five seats and player number 2, seats 3, 4, 0, 1, 2 get positions 0 to
    // 4. Adding kSeats is needed because the remainder of a negative number is negative in C++.
    return ((seat - me - 1) % kSeats + kSeats) % kSeats;
}

PokerPoint PokerGame::DealerButtonPoint() const {
    static constexpr PokerPoint kMarks[kSeats] = {
        {31, 242}, {175, 220}, {320, 220}, {465, 242}, {386, 343}};
    return kMarks[PositionOfSeat(dealer_)];
}

int PokerGame::NextSeatInHand(int seat) const {
    int next = seat;
    for (int step = 0; step < kSeats; ++step) {
        next = NextSeatAfter(next);
        const int status = seats_[next].status;
        // All-in seats count as still in the hand here, although NumberSeatsFromDealer gives them
        // no betting index. The result is -1 when no seat qualifies.
        if (status == PokerSeatStatus::kIn || status == PokerSeatStatus::kAllIn) return next;
    }
    return -1;
}

int PokerGame::NumberSeatsFromDealer() {
    int count = 0;
    int seat = dealer_;
    for (int step = 0; step < kSeats; ++step) {
        seat = NextSeatAfter(seat);
        PokerPlayer& p = seats_[seat];
        // Indexes run from the seat after the dealer without gaps: with five seats, dealer 2 and
        // only seats 3 and 0 in, seat 3 gets 0 and seat 0 gets 1. The rest get -1, so a new round
        // leaves no old index behind.
        p.bettingIndex = p.status == PokerSeatStatus::kIn ? count++ : -1;
    }
    return count;
}

int PokerGame::SeatOfBettingIndex(int index) const {
    // Seats that do not bet hold -1, so without this test a search for -1 would find one of them.
    if (index < 0) return -1;
    for (int s = 0; s < kSeats; ++s)
        if (seats_[s].bettingIndex == index) return s;
    return -1;
}

// ---- Cards ----

Card* PokerGame::NextCard() {
    // The deck is used up first, then the discards from reuseIndex_ up to reuseLimit_. Cards
    // returned after a reshuffle lie beyond the limit: if ten were shuffled and four more come
    // back, those four wait until the ten are dealt. The second test below fails the deal when a
    // reshuffle brought nothing new.
    if (deckPosition_ < deck_->Count()) return deck_->CardAt(deckPosition_++);
    if (reuseIndex_ >= reuseLimit_) ReshuffleDiscards();
    if (reuseIndex_ >= reuseLimit_) {
        DebugTrace("PokerGame: no card left to deal\n");
        return nullptr;
    }
    return discards_[reuseIndex_++];
}

Card* PokerGame::DealCard(int seat) {
    // The room gives the card its view, its sound and its flight from the card source.
    Card* card = NextCard();
    // A negative seat stands for the house, as in ReturnCards. The card can be null when deck and
    // discards are both used up, so callers must check the result.
    if (card != nullptr) (seat < 0 ? house_ : seats_[seat]).TakeCard(card);
    return card;
}

void PokerGame::ReturnCards(int seat) {
    for (Card* card : (seat < 0 ? house_ : seats_[seat]).ReleaseHand()) discards_.push_back(card);
}

void PokerGame::ReshuffleDiscards() {
    PlayTableEffect(kShuffleSound);
    const int size = DiscardCount();
    // The cards before reuseIndex_ have been dealt again and may be in hands, so they stay out of
    // the shuffle. A span of 0 or 1 has no pair to swap, and skipping it also keeps the bound span
    // - 1 at least 1.
    const int span = size - reuseIndex_;
    if (span >= 2) {
        // The deck's own generator is used, the one a deal state seeds and positions, rather than
        // rng_. Extra draws from it here would shift all that follow.
        Random& random = deck_->GetRandom();
        for (int pass = 0; pass < Deck::kShufflePasses; ++pass) {
            for (int i = reuseIndex_; i < size; ++i) {
                const int other = reuseIndex_ + static_cast<int>(random.Next(uint32_t(span - 1)));
                std::swap(discards_[i], discards_[other]);
            }
        }
    }
    reuseLimit_ = size;
}

void PokerGame::ClearDiscards() {
    // The list and its two indexes go together: an old limit would let NextCard read past the
    // emptied list.
    discards_.clear();
    reuseIndex_ = 0;
    reuseLimit_ = 0;
}

void PokerGame::ClearTable() {
    // Hands are released without passing through the discards, unlike in ReturnCards, since the
    // discards are emptied as well.
    for (PokerPlayer& seat : seats_) seat.ReleaseHand();
    house_.ReleaseHand();
    ClearDiscards();
}

// ---- Bankrolls ----

void PokerGame::SaveHumanCash(int seat) {
    // In a tournament the bankroll is chips, not money, so it must not overwrite the player's
    // cash. A bankroll below zero is saved as zero while the seat keeps the negative figure.
    if (tournament_ || cash_ == nullptr || !seats_[seat].IsHuman()) return;
    cash_->SaveCash(std::max(0.0, seats_[seat].bankroll));
}

void PokerGame::AddToBankroll(int seat, double amount) {
    seats_[seat].bankroll += amount;
    SaveHumanCash(seat);
}

void PokerGame::TakeFromBankroll(int seat, double amount) {
    seats_[seat].bankroll -= amount;
    SaveHumanCash(seat);
}

void PokerGame::SaveBankrollToCash() {
    for (int s = 0; s < kSeats; ++s) SaveHumanCash(s);
}

int PokerGame::LowBankrollSeat(double refill) {
    if (tournament_) return -1;
    for (int s = 0; s < kSeats; ++s) {
        if (!seats_[s].IsHuman() || seats_[s].CanAfford(SmallBet())) continue;
        // Without a link the refill goes to all occupied seats, not just the one that ran short,
        // and AddToBankroll saves the human's share. With a link nothing is added; the caller just
        // learns the seat.
        if (link_ == nullptr)
            for (int o = 0; o < kSeats; ++o)
                if (!seats_[o].IsEmpty()) AddToBankroll(o, refill);
        return s;
    }
    return -1;
}

PokerGame::PileBet PokerGame::BetFromPile(double pile) {
    PileBet bet;
    const bool facing = betting_.IsRoundOpen() && betting_.AmountToCall() > 0;
    // When facing a bet the pile holds the call plus the raise, and the raise alone is checked and
    // sent. With bets of 10 and 20 and 20 to call, a pile of 35 raises by 15, a pile of 25 is too
    // small and a pile of 45 too large. NaN needs its own test, because it would fail both
    // comparisons and be accepted.
    bet.amount = facing ? pile - betting_.AmountToCall() : pile;
    if (!std::isfinite(bet.amount) || bet.amount < SmallBet()) {
        bet.line = facing ? 431 : 309;
    } else if (bet.amount > BigBet()) {
        bet.line = facing ? 432 : 308;
    } else {
        bet.accepted = true;
        seats_[current_].pendingBet = bet.amount;
        if (link_ != nullptr) {
            const PokerWireRecord play = EncodePokerPlay(PokerTableMsg::kRaiseOrOpen, bet.amount);
            link_->SendToAll(play.bytes, play.length, false);
        }
    }
    return bet;
}

// ---- Tournaments ----

PokerTournamentStart PokerGame::StartCasinoTournament(int hands, double buyIn) {
    PokerTournamentStart r;
    tournament_ = true;
    handsPlayed_ = 0;
    handsToPlay_ = hands;
    buyIn_ = buyIn;
    boughtIn_ = false;
    if (link_ == nullptr) {
        // Computers leave before the draw, so their seats and those already empty are all filled
        // from one set of distinct characters.
        for (PokerPlayer& seat : seats_)
            if (seat.IsComputer()) seat.Empty();
        int drawn[7];
        DrawCharacters(rng_, drawn);
        int next = 0;
        for (int s = 0; s < kSeats; ++s)
            if (seats_[s].IsEmpty()) MakeComputer(s, drawn[next++] + 1);
    }
    bool result = true;
    for (PokerPlayer& seat : seats_) {
        if (seat.IsEmpty()) continue;
        ++r.players;
        // The counts look at the bankroll a seat brings in, so they must come before the buy-in
        // replaces it below.
        if (seat.bankroll >= SmallBet()) ++r.betters;
        if (seat.bankroll >= buyIn) ++r.tournamentPlayers;
        if (seat.IsHuman()) {
            const double cash = cash_ ? cash_->Cash() : 0;
            if (cash >= buyIn) {
                seat.bankroll = buyIn;
                boughtIn_ = true;
            } else {
                seat.bankroll = 0;
                result = false;
                r.box = PokerTournamentStart::kHumanCannotPay;
            }
        } else {
            seat.bankroll = buyIn;
        }
    }
    tournamentPlayers_ = r.tournamentPlayers;
    Trace("PokerGame::StartCasinoTournament with %d players\n", r.players);
    Trace("PokerGame::StartCasinoTournament with %d betters\n", r.betters);
    Trace("PokerGame::StartCasinoTournament with %d tournament players\n", r.tournamentPlayers);
    const int human = HumanSeat();
    if (r.players < 2 || r.tournamentPlayers < 2) {
        r.box = PokerTournamentStart::kTooFewPlayers;
        result = false;
    } else if (r.players == 0 || r.betters == 0) {
        r.box = PokerTournamentStart::kHumanCannotPay;
        result = false;
    }
    // The loop may have given the human the buy-in before the counts failed, so it is taken back.
    // Clearing boughtIn_ also makes HumanPrize return 0.
    if (!result && human >= 0) {
        seats_[human].bankroll = 0;
        boughtIn_ = false;
    }
    r.started = result;
    return r;
}

int PokerGame::TournamentPlace(int seat) const {
    const double own = std::trunc(seats_[seat].bankroll);
    int place = 1;
    // Only richer seats push the place down, so ties share one: whole bankrolls of 300, 300 and
    // 100 give places 1, 1 and 3.
    for (int s = 0; s < kSeats; ++s)
        if (s != seat && !seats_[s].IsEmpty() && seats_[s].bankroll > own) ++place;
    return place;
}

int PokerGame::TournamentWinner() const {
    int holding = 0;
    for (const PokerPlayer& seat : seats_)
        if (!seat.IsEmpty() && seat.bankroll >= UnitValue()) ++holding;
    // Play goes on (-1) while more than one seat holds enough and hands remain. After that the
    // result is the richest seat, or -2 when the top is shared. A later, richer seat clears the
    // tie: 500, 500, 700 gives the third seat.
    if (holding > 1 && handsPlayed_ < handsToPlay_) return -1;
    int best = -1;
    bool shared = false;
    for (int s = 0; s < kSeats; ++s) {
        if (seats_[s].IsEmpty()) continue;
        if (best < 0 || seats_[s].bankroll > seats_[best].bankroll) {
            best = s;
            shared = false;
        } else if (seats_[s].bankroll == seats_[best].bankroll) {
            shared = true;
        }
    }
    return shared ? -2 : best;
}

double PokerGame::Prize(int place) const {
    const int slot = tournamentPlayers_ * 5 + place;
    // The limit on place keeps the sum within its own row: place 6 of two players would be slot
    // 16, the first prize of three.
    return place >= 1 && place <= 5 && slot >= 0 && slot < kPrizeSlots ? prizes_[slot] : 0;
}

double PokerGame::HumanPrize() const {
    const int human = HumanSeat();
    if (human < 0 || !boughtIn_) return 0;
    return Prize(TournamentPlace(human));
}

void PokerGame::EndTournament() {
    if (!tournament_) return;
    const int human = HumanSeat();
    // The prize is worked out before boughtIn_ is cleared, since HumanPrize gives 0 without it.
    const double prize = HumanPrize();
    tournament_ = false;
    boughtIn_ = false;
    if (human < 0) return;
    // The prize joins the cash; the seat's bankroll is the player's money again (so a
    // later save of the bankroll cannot lose the cash kept apart while chips played).
    if (cash_ == nullptr) {
        seats_[human].bankroll = prize;
        return;
    }
    cash_->SaveCash(std::max(0.0, cash_->Cash() + prize));
    seats_[human].bankroll = cash_->Cash();
}

// ---- On line ----

PokerWireRecord PokerGame::DealState(bool withDeck) const {
    const Random& random = deck_->GetRandom();
    const int dealer = dealer_ >= 0 && dealer_ < kSeats ? dealer_ : 0;
    return EncodePokerDealState(random.GetSeed(), random.GetPosition(), dealer,
                                withDeck ? deck_.get() : nullptr);
}

void PokerGame::StartOnline(bool joinedRunning, bool host, const std::vector<int32_t>& players,
                            int32_t seed) {
    if (link_ == nullptr) return;
    // From here other table messages are ignored until a deal state comes. The host sends its own
    // with the loop-back flag set, so it reaches the same handler and ends the wait there too.
    waitingForDealState_ = true;
    if (joinedRunning) {
        const PokerWireRecord join = EncodePokerJoin();
        link_->SendToAll(join.bytes, join.length, false);
    } else if (host) {
        const PokerWireRecord state = EncodePokerDealState(seed, 0, 0, nullptr);
        link_->SendToAll(state.bytes, state.length, true);
    }
    for (PokerPlayer& seat : seats_) seat.Empty();
    for (int32_t p : players) AddJoiner(p);
    AddJoiners();
}

bool PokerGame::SeedIfAlone(bool joinedRunning, int32_t seed) {
    if (link_ == nullptr || !joinedRunning || !waitingForDealState_) return false;
    int taken = 0;
    // Our own seat counts as one, so a count above 1 means somebody else may still answer the
    // join. Otherwise this machine sends itself and the others a fresh state with position 0,
    // dealer 0 and no deck.
    for (const PokerPlayer& seat : seats_) taken += !seat.IsEmpty() && !seat.departed;
    if (taken > 1) return false;
    const PokerWireRecord state = EncodePokerDealState(seed, 0, 0, nullptr);
    link_->SendToAll(state.bytes, state.length, true);
    return true;
}

void PokerGame::SendBankroll(bool keepBankroll) {
    if (link_ == nullptr) return;
    const int32_t me = link_->MyPlayerNumber();
    const double cash = cash_ ? cash_->Cash() : 0;
    // With keepBankroll the seat keeps its figure, but the cash is sent all the same. The count of
    // players that follows includes departed seats not yet emptied and is looped back, so our own
    // seat has a count for SeatsAgree to compare.
    if (!keepBankroll && me >= 0 && me < kSeats) seats_[me].bankroll = cash;
    Trace("Player %d has a bankroll of %.2f\n", me, cash);
    const PokerWireRecord bankroll = EncodePokerBankroll(cash);
    link_->SendToAll(bankroll.bytes, bankroll.length, false);
    int32_t taken = 0;
    for (const PokerPlayer& seat : seats_) taken += !seat.IsEmpty();
    const PokerWireRecord players = EncodePokerPlayers(taken);
    link_->SendToAll(players.bytes, players.length, true);
}

bool PokerGame::SeatsAgree() {
    // Departed seats go first, or a player who left with an unknown bankroll or an old count would
    // hold up the others for good.
    for (PokerPlayer& seat : seats_)
        if (seat.departed) seat.Empty();
    int32_t players = -1;
    for (const PokerPlayer& seat : seats_) {
        if (seat.IsEmpty()) continue;
        if (seat.bankroll == PokerPlayer::kUnknownBankroll) return false;
        if (players >= 0 && seat.players != players) return false;
        players = seat.players;
    }
    for (PokerPlayer& seat : seats_) seat.departed = false;
    return true;
}

PokerGame::AnteQuestion PokerGame::AskAntes() {
    AnteQuestion q;
    for (int s = 0; s < kSeats; ++s) {
        PokerPlayer& seat = seats_[s];
        if (seat.departed) seat.Empty();
        // A remote seat's answer that came early stands: it is asked as one still to
        // answer.
        const PokerAnteAnswer a = AskAnte(seat.kind, seat.CanAfford(SmallBet()), false);
        if (a.statusOut) seat.status = PokerSeatStatus::kOut;
        if (a.becomesCurrent) current_ = s;
        if (a.showDialog) q.dialogSeat = s;
        q.cues += a.cueScript;
    }
    return q;
}

void PokerGame::AnswerAnte(bool antes) {
    const int human = HumanSeat();
    if (human < 0) return;
    seats_[human].status = antes ? PokerSeatStatus::kIn : PokerSeatStatus::kOut;
    seats_[human].anteAnswered = true;
    if (link_ != nullptr) {
        const PokerWireRecord answer = EncodePokerAnte(antes);
        link_->SendToAll(answer.bytes, answer.length, false);
    }
}

PokerGame::AntePoll PokerGame::PollAntes() {
    AntePoll poll;
    for (PokerPlayer& seat : seats_) {
        if (seat.departed) seat.Empty();
        if (seat.IsEmpty() || !seat.CanAfford(SmallBet()))
            ++poll.notWaitedFor;
        else if (seat.anteAnswered)
            ++poll.polled;
    }
    Trace("Players Polled: %d, Players not to wait for: %d\n", poll.polled, poll.notWaitedFor);
    // Empty seats and those that cannot pay are not waited for: with five seats and two such,
    // three answers are enough. Without the test for nobody, zero answers out of zero would count
    // as ready. The answers are cleared on success alone, so early ones last from poll to poll.
    poll.nobody = poll.notWaitedFor == kSeats;
    poll.ready = !poll.nobody && poll.polled >= kSeats - poll.notWaitedFor;
    if (poll.ready)
        for (PokerPlayer& seat : seats_) seat.anteAnswered = false;
    return poll;
}

void PokerGame::AddJoiner(int32_t player) {
    if (player < 0 || player >= kSeats) return;
    if (std::find(joiners_.begin(), joiners_.end(), player) == joiners_.end())
        joiners_.push_back(player);
}

void PokerGame::AddJoiners() {
    if (joiners_.empty()) return;
    // Found before the joiners are seated, so a newcomer to an empty seat is not taken for the
    // oldest. The lowest occupied seat alone answers, which spares a joiner several copies of the
    // state. On the first pass nobody sends one, as the game has none to share yet.
    int oldest = 0;
    for (int s = 0; s < kSeats; ++s) {
        if (!seats_[s].IsEmpty() && !seats_[s].departed) {
            oldest = s;
            break;
        }
    }
    const int me = link_ ? link_->MyPlayerNumber() : -1;
    for (int32_t b : joiners_) {
        Trace("Adding player %d, I'm player %d, oldest = %d\n", b, me, oldest);
        if (b < 0 || b >= kSeats) continue;
        PokerPlayer& seat = seats_[b];
        seat.departed = false;
        // A new player's bankroll is unknown until its 9002 (mine: the room sets it).
        if (seat.IsEmpty()) seat.bankroll = PokerPlayer::kUnknownBankroll;
        if (b == me) {
            seat.kind = PokerSeatKind::kHuman;
        } else {
            seat.kind = PokerSeatKind::kRemote;
            if (me == oldest && !firstPass_ && link_ != nullptr) {
                const PokerWireRecord state = DealState(true);
                link_->SendToPlayer(b, state.bytes, state.length);
            }
        }
        seat.character = PokerPlayer::kHouseCharacter;
        seat.SetPosition(PositionOfSeat(b));
    }
    joiners_.clear();
    firstPass_ = false;
}

void PokerGame::SendReady() {
    if (link_ == nullptr) return;
    const int32_t me = link_->MyPlayerNumber();
    // Counted here because the record is sent without loop-back.
    if (me >= 0 && me < kSeats) ++seats_[me].ready;
    const PokerWireRecord ready = EncodePokerReady();
    link_->SendToAll(ready.bytes, ready.length, false);
}

bool PokerGame::AllReady() {
    for (const PokerPlayer& seat : seats_)
        if (!seat.IsEmpty() && !seat.departed && seat.ready < 1) return false;
    // One signal is used up per step, so a player who is ahead keeps the surplus: 2 becomes 1 and
    // still counts next time. Nothing is taken while somebody is missing.
    for (PokerPlayer& seat : seats_) seat.ready = seat.ready > 0 ? seat.ready - 1 : 0;
    return true;
}

void PokerGame::ClearPlays() {
    for (PokerPlayer& seat : seats_) {
        seat.plays.clear();
        seat.playPending = false;
        seat.play = 0;
        seat.raiseAmount = 0;
    }
}

void PokerGame::AskForDealState() {
    if (link_ == nullptr || !waitingForDealState_) return;
    const PokerWireRecord join = EncodePokerJoin();
    link_->SendToAll(join.bytes, join.length, false);
}

void PokerGame::SendPlay(int32_t play, double amount, bool loopBack) {
    if (link_ == nullptr) return;
    const PokerWireRecord record = EncodePokerPlay(play, amount);
    link_->SendToAll(record.bytes, record.length, loopBack);
}

void PokerGame::SendDiscards(const bool (&flags)[5]) {
    if (link_ == nullptr) return;
    const PokerWireRecord record = EncodePokerDiscards(flags);
    link_->SendToAll(record.bytes, record.length, false);
}

PokerGame::MsgResult PokerGame::HandleTableMessage(int32_t sender, const uint8_t* data,
                                                   size_t length, bool fromNetwork) {
    if (data == nullptr || length < 4) return MsgResult::kNotMine;
    // The type is put together byte by byte, lowest first, so neither alignment nor the machine's
    // byte order matters. Widening to unsigned first keeps the shift by 24 well defined.
    const int32_t type = static_cast<int32_t>(uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                              uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    Trace("RoomPoker::HandleNetMsg, Net Msg Type: %d\n", type);
    const bool seatSender = sender >= 0 && sender < kSeats;
    if (type == 3 || type == 4) {  // the session's own notices, never a peer's
        if (fromNetwork) return MsgResult::kNotMine;
        if (type == 3 && seatSender) {
            PokerPlayer& seat = seats_[sender];
            // The seat is only marked; SeatsAgree, AskAntes or PollAntes empties it later. A join
            // still waiting from this player is dropped, or AddJoiners would seat somebody who has
            // left.
            seat.departed = true;
            seat.character = 0;
            joiners_.erase(std::remove(joiners_.begin(), joiners_.end(), sender), joiners_.end());
        }
        return MsgResult::kTaken;
    }
    if (!PokerTableMsg::IsTableType(type) || type == PokerTableMsg::kUnused)
        return MsgResult::kNotMine;
    // The sender becomes an index into seats_ in ApplyMessage, which does not check it again.
    if (!seatSender || (link_ != nullptr && !link_->IsSessionPlayer(sender))) {
        Trace("PokerGame: message %d from player %d refused: not a seat of the session\n", type,
              sender);
        return MsgResult::kRefused;
    }
    PokerTableMessage m;
    const PokerMsgCheck check = DecodePokerTableMessage(data, length, m);
    if (check != PokerMsgCheck::kOk) {
        Trace("PokerGame: message %d from player %d refused: %s\n", type, sender,
              check == PokerMsgCheck::kTooShort ? "too short" : "a field out of range");
        return MsgResult::kRefused;
    }
    if (waitingForDealState_ && type != PokerTableMsg::kJoin && type != PokerTableMsg::kDealState)
        return MsgResult::kTaken;
    // Refused before anything is applied, so the seed and dealer are never taken over without the
    // deck that belongs to them.
    if (type == PokerTableMsg::kDealState && m.hasDeck && deck_->Count() != Deck::kCards)
        return MsgResult::kRefused;
    ApplyMessage(sender, m);
    return MsgResult::kTaken;
}

void PokerGame::ApplyMessage(int s, const PokerTableMessage& m) {
    PokerPlayer& seat = seats_[s];
    switch (m.type) {
    case PokerTableMsg::kJoin:
        Trace("Player %d has requested to join.\n", s);
        AddJoiner(s);
        break;
    case PokerTableMsg::kAnte:
        seat.status = m.antes ? PokerSeatStatus::kIn : PokerSeatStatus::kOut;
        seat.anteAnswered = true;
        break;
    case PokerTableMsg::kBankroll:
        // In a tournament the message fills in an unknown bankroll but cannot replace chips
        // already counted here. Elsewhere the latest figure wins.
        if (seat.bankroll == PokerPlayer::kUnknownBankroll || !tournament_)
            seat.bankroll = m.amount;
        Trace("Player %d has a bankroll of %.2f\n", s, m.amount);
        break;
    case PokerTableMsg::kPlay:
        seat.playPending = true;
        seat.play = m.play;
        if (m.play == PokerTableMsg::kRaiseOrOpen) seat.raiseAmount = m.amount;
        // A raise may come in two parts, first without an amount and then with it. The second
        // completes the queued one: a raise of 0 followed by a raise of 15 leaves one play of 15,
        // not two turns. Past the limit the queue stops growing, though the latest play is still
        // noted in the seat.
        if (m.play == PokerTableMsg::kRaiseOrOpen && m.amount > 0 && !seat.plays.empty() &&
            seat.plays.back().play == PokerTableMsg::kRaiseOrOpen && seat.plays.back().amount <= 0)
            seat.plays.back().amount = m.amount;
        else if (seat.plays.size() < PokerPlayer::kMaxQueuedPlays)
            seat.plays.push_back({m.play, m.amount});
        else
            Trace("PokerGame: player %d sent more plays than a turn takes\n", s);
        break;
    case PokerTableMsg::kDealState: {
        waitingForDealState_ = false;
        Random& random = deck_->GetRandom();
        random.Seed(m.seed);
        random.SetPosition(m.position);
        // The mark leaves the old dealer before SetDealer overwrites dealer_, as in NextDealer.
        seats_[dealer_].dealerMark = false;
        SetDealer(m.dealer);
        seats_[dealer_].dealerMark = true;
        if (m.hasDeck) deck_->ReadState(m.deck);
        Trace("Seed: %d, Index: %d, Dealer: %d\n", m.seed, m.position, m.dealer);
        break;
    }
    case PokerTableMsg::kDiscards:
        seat.discardsReceived = true;
        std::copy(std::begin(m.discards), std::end(m.discards), seat.discards);
        break;
    case PokerTableMsg::kReady:
        // The cap keeps a peer that repeats the signal from building up an unbounded lead over
        // AllReady.
        if (seat.ready < 8) ++seat.ready;
        break;
    case PokerTableMsg::kClearPlay: seat.ClearPlay(); break;
    case PokerTableMsg::kPlayers:
        seat.players = m.players;
        Trace("Player %d says there are %d players\n", s, m.players);
        break;
    default: break;
    }
}
