/*
 * Builds the fixed-length byte records that table events travel in, and checks arriving records
 * before filing them by seat for the round scripts. Receive first passes on foreign types, then
 * handles joins and shoes, which need no open gate, and asks an open gate and an occupied seat of
 * the rest. Values are stored after the whole record has passed, so a refused message leaves the
 * seat's earlier data in place. Refusals go through one helper that counts them and hands them to
 * the log.
 */
#include "tablegames/blackjack/messages.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "tablegames/cards/lebytes.h"

namespace blackjack {

void EncodeJoin(uint8_t (&bytes)[4]) { lebytes::Put32(bytes, kJoinMessage); }

void EncodeBet(double bet, uint8_t (&bytes)[kBetBytes]) {
    lebytes::Put32(bytes, kBetMessage);
    lebytes::PutDouble(bytes + 4, bet);
}

// The type itself carries the action: stand, action 2, becomes 8002 + 2 = 8004, and Receive gets
// it back by the same subtraction. The hand index is cut to one byte, so it must lie within 0 to
// 255.
void EncodeAction(int32_t action, int32_t handIndex, uint8_t (&bytes)[kActionBytes]) {
    lebytes::Put32(bytes, kBetMessage + action);
    bytes[4] = static_cast<uint8_t>(handIndex);
}

void EncodeInsurance(bool yes, uint8_t (&bytes)[kActionBytes]) {
    lebytes::Put32(bytes, kInsuranceMessage);
    bytes[4] = yes ? 1 : 0;
}

void EncodeMoney(const SeatRecord& record, uint8_t (&bytes)[kMoneyBytes]) {
    lebytes::Put32(bytes, kMoneyMessage);
    lebytes::Put32(bytes + 4, record.occupied);
    // The amounts start after the type and the count: seat 4's double takes bytes 40 to 47, which
    // ends the 48-byte record exactly.
    for (int32_t i = 0; i < kSeats; ++i) lebytes::PutDouble(bytes + 8 + 8 * i, record.money[i]);
}

SeatPlace SeatLayout(int32_t position) {
    static constexpr SeatPlace kPlaces[kSeats] = {{56, 157, 44, 188},
                                                  {204, 152, 194, 184},
                                                  {350, 154, 339, 186},
                                                  {505, 167, 493, 200},
                                                  {338, 256, 296, 272}};
    return kPlaces[position >= 0 && position < kSeats ? position : 4];
}

RefusalLog::RefusalLog()
    : clock([] {
          return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
      }),
      sink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }) {}

void RefusalLog::Note(int32_t sender, int32_t type, const char* why) {
    const uint64_t now = clock ? clock() : 0;
    auto [it, fresh] = entries_.try_emplace({sender, type, why});
    Entry& entry = it->second;
    // The difference is unsigned, so a replaced clock that steps back gives a huge value and the
    // line is written, not held. Without a clock the time stays 0 and repeats are held.
    if (!fresh && now - entry.written < kQuietMs) {
        ++entry.held;
        return;
    }
    char line[160];
    if (entry.held > 0)
        std::snprintf(line, sizeof line,
                      "blackjack: message %d from player %d dropped: %s (%d more since the last "
                      "line)",
                      type, sender, why, entry.held);
    else
        std::snprintf(line, sizeof line, "blackjack: message %d from player %d dropped: %s", type,
                      sender, why);
    entry.written = now;
    entry.held = 0;
    if (sink) sink(line);
}

// Leaves the seat's money record alone; ResetRecords clears those.
void TableMailbox::ClearSeat(int32_t seat) {
    if (seat < 0 || seat >= kSeats) return;
    pendingBets[seat] = 0;
    insuranceAnswers[seat] = -1;
    actions[seat].clear();
}

void TableMailbox::ResetRecords() {
    for (SeatRecord& record : records) record = SeatRecord();
}

Received TableMailbox::Receive(int32_t sender, const uint8_t* bytes, size_t length,
                               const MailboxContext& context) {
    if (!bytes || length < 4) return Received::kNotOurs;
    const int32_t type = lebytes::Get32(bytes);
    if (type < kJoinMessage || type > kMoneyMessage) return Received::kNotOurs;
    auto drop = [&](const char* why) {
        ++dropped;
        log.Note(sender, type, why);
        return Received::kDropped;
    };
    // Players 0 to 4 sit at seats 0 to 4; any other number has no seat.
    const bool seatNumber = sender >= 0 && sender < kSeats;
    if (type == kJoinMessage) {
        if (length != 4) return drop("length");
        if (!seatNumber) return drop("no seat for the sender");
        joining.push_back(sender);
        return Received::kTaken;
    }
    if (type == kShoeMessage) {
        // Only the oldest seated player's shoe counts, or the table's own.
        if (sender != context.shoeSender && sender != context.localPlayer)
            return drop("not the host's shoe");
        // Decoded into a local first, so that a bad shoe cannot spoil the one already held.
        ShoeState read;
        if (!DecodeShoeMessage(bytes, length, read)) return drop("a bad shoe");
        shoe = read;
        shoeArrived = true;
        gateOpen = true;
        return Received::kTaken;
    }
    if (!gateOpen) {
        // The local player's own messages prove nothing about whether the host's shoe went out, so
        // they do not raise the flag.
        if (sender == context.shoeSender && sender != context.localPlayer) shoeMissed = true;
        return drop("before the shoe");
    }
    if (!seatNumber || !context.occupied[sender]) return drop("no seat for the sender");
    const int32_t seat = sender;
    switch (type) {
    case kBetMessage: {
        if (length != kBetBytes) return drop("length");
        const double bet = lebytes::GetDouble(bytes + 4);
        // A bet of 0 passes whatever the limits are. The finite test has to be there because a NaN
        // fails both limit comparisons and would otherwise be kept.
        if (!std::isfinite(bet) || (bet != 0 && (bet < context.minimum || bet > context.maximum)))
            return drop("a bet outside the limits");
        pendingBets[seat] = bet;
        return Received::kTaken;
    }
    case kInsuranceMessage:
        if (length != kActionBytes) return drop("length");
        insuranceAnswers[seat] = bytes[4] ? 1 : 0;
        return Received::kTaken;
    case kMoneyMessage: {
        if (length != kMoneyBytes) return drop("length");
        SeatRecord record;
        record.occupied = lebytes::Get32(bytes + 4);
        if (record.occupied < 0 || record.occupied > kSeats) return drop("a bad count");
        for (int32_t i = 0; i < kSeats; ++i) {
            const double money = lebytes::GetDouble(bytes + 8 + 8 * i);
            // Apart from -1, negative amounts are refused; a NaN fails both halves of the test and
            // is refused too.
            if (!(money == -1.0 || (std::isfinite(money) && money >= 0)))
                return drop("a bad amount");
            record.money[i] = money;
        }
        records[seat] = record;
        return Received::kTaken;
    }
    default:  // the five actions
        if (length != kActionBytes) return drop("length");
        // Type 8005 queues action 3. The hand index byte is required by the length test but not
        // kept.
        actions[seat].push_back(type - kBetMessage);
        return Received::kTaken;
    }
}

}  // namespace blackjack
