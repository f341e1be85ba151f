// Fuzz target: the roulette, craps and slot rooms' messages as a peer sends them: the
// roulette result (1000), the craps roll (6001) and the cash record that the slot rooms
// send (7), each read as the rooms read it, and what is read played on a table.
//
// Input: byte 0 the sender's player number, byte 1 flags (bit 0 the Nevada rule, bit 1
// free odds of 10 instead of 1), the rest one message.
//
// Checks: a result is read only from a whole record of type 1000 and is 0 to 37, and
// writing it again gives the same record; a roll is read only from a record of exactly
// 8 bytes with both dice 1 to 6 and a point of 0 or a point number, and writing it again
// gives the same bytes but the padding; settling what was read on a table of bets pays
// finite amounts not below 0 and leaves no spot below 0; a cash record reads as a finite
// amount not below 0.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/scene/netmsg.h"
#include "online/netrecords.h"
#include "tablegames/craps/crapsmsgs.h"
#include "tablegames/craps/crapsrules.h"
#include "tablegames/roulette/roulettelayout.h"
#include "tablegames/roulette/roulettemsgs.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Amount(double v) { return std::isfinite(v) && v >= 0; }

class Board : public craps::CrapsBoard {
public:
    double Value(int32_t spot) const override { return values[spot]; }
    void SetValue(int32_t spot, double value) override { values[spot] = value; }
    void Enable(int32_t, bool) override {}
    void SetMovable(int32_t, bool) override {}
    void ShowWon(int32_t) override {}
    double Bankroll() const override { return bankroll; }
    void SetBankroll(double value) override { bankroll = value; }
    double Pile() const override { return 0; }
    void SetPile(double) override {}
    bool IsDropping(int32_t) const override { return false; }
    void Say(int32_t) override {}
    void ShowPuck(int32_t) override {}

    std::array<double, craps::kSpotCount> values{};
    double bankroll = 1000;
};

void PlayResult(int32_t result, bool nevada) {
    roulette::Stakes stakes{};
    for (double& s : stakes) s = 5;
    const roulette::Settlement outcome = roulette::Settle(stakes, result, nevada);
    Check(Amount(outcome.paid));
    for (double felt : outcome.felt) Check(Amount(felt));
}

void PlayRoll(const craps::Roll& roll, bool tenTimes) {
    Board board;
    craps::Settings settings;
    settings.freeOdds = tenTimes ? 10 : 1;
    craps::CrapsRules rules(board, settings);
    rules.SetPoint(roll.point);
    for (int32_t s = 0; s < craps::kSpotCount; ++s)
        if (s != craps::kWinnings) board.values[s] = 10;
    double paid = -1, returned = -1;
    rules.Resolve(roll.die1, roll.die2, paid, returned);
    Check(Amount(paid) && Amount(returned));
    for (double v : board.values) Check(Amount(v));
    rules.SetPoint(roll.die1 + roll.die2);
    Check(rules.phase == (craps::IsPointNumber(roll.die1 + roll.die2) ? 2 : 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t sender = data[0];
    const bool nevada = (data[1] & 1) != 0;
    const bool tenTimes = (data[1] & 2) != 0;
    const uint8_t* bytes = data + 2;
    const uint32_t length = static_cast<uint32_t>(size - 2);
    const NetMsg message(sender, bytes, length, NetOrigin::Network);

    int32_t result = -1;
    if (roulette::ReadResultMsg(message, result)) {
        Check(result >= 0 && result < roulette::kResults);
        Check(length >= roulette::kResultMsgSize);
        const auto again = roulette::MakeResultMsg(result);
        Check(std::memcmp(again.data(), bytes, again.size()) == 0);
        PlayResult(result, nevada);
    }

    craps::Roll roll;
    if (craps::ReadRollMsg(message, roll)) {
        Check(length == craps::kRollMsgSize);
        Check(roll.die1 >= 1 && roll.die1 <= 6 && roll.die2 >= 1 && roll.die2 <= 6);
        Check(roll.point == 0 || craps::IsPointNumber(roll.point));
        const auto again = craps::MakeRollMsg(roll);
        Check(std::memcmp(again.data(), bytes, 7) == 0);
        Check(again[7] == 0);
        PlayRoll(roll, tenTimes);
    }

    double cash = -1;
    if (netrec::ReadBankroll(message, cash)) Check(Amount(cash));
    return 0;
}
