// The game messages of a blackjack table and the table's mailbox.
//
// Everything a player does reaches every table as a message, off line too (the local
// copy): the bet spot sends the bet, the play buttons the actions, the insurance question
// the answer, the money check each seat's money, and the host the shoe. The mailbox takes
// them from the senders the table knows, checks each record (its length, its values)
// before it keeps anything, and keeps what the round and turn scripts read: the seats'
// pending bets, insurance answers, action queues and money records, the players who
// asked to join, and the shoe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tablegames/blackjack/shoe.h"

namespace blackjack {

enum MessageType : int32_t {
    kJoinMessage = 8000,
    kShoeMessage = 8001,
    kBetMessage = 8002,
    kHitMessage = 8003,  // + action - 1: 8003 hit ... 8007 surrender
    kSurrenderMessage = 8007,
    kInsuranceMessage = 8008,
    kMoneyMessage = 8009,
};

constexpr int32_t kSeats = 5;
constexpr size_t kBetBytes = 12;
constexpr size_t kActionBytes = 5;
constexpr size_t kMoneyBytes = 48;

struct SeatRecord {
    int32_t occupied = 0;                         // occupied seats of the sender's table
    double money[kSeats] = {-1, -1, -1, -1, -1};  // -1 an empty seat
    bool operator==(const SeatRecord&) const = default;
};

void EncodeJoin(uint8_t (&bytes)[4]);
void EncodeBet(double bet, uint8_t (&bytes)[kBetBytes]);
// An action 1 (hit) to 5 (surrender) for a hand index.
void EncodeAction(int32_t action, int32_t handIndex, uint8_t (&bytes)[kActionBytes]);
void EncodeInsurance(bool yes, uint8_t (&bytes)[kActionBytes]);
void EncodeMoney(const SeatRecord& record, uint8_t (&bytes)[kMoneyBytes]);

// The display position (0 to 4, 4 the bottom seat) of a seat for the local player's
// number: the local player always sits at the bottom.
constexpr int32_t DisplayPosition(int32_t local, int32_t seat) {
    return ((seat - local + 4) % 5 + 5) % 5;
}
// The hand's and the turn marker's points of a display position.
struct SeatPlace {
    int32_t handX, handY, markerX, markerY;
};
SeatPlace SeatLayout(int32_t position);

// What the mailbox needs to know of its table when a message comes.
struct MailboxContext {
    int32_t localPlayer = 4;     // the local player's number (its seat)
    int32_t shoeSender = -1;     // the oldest seated player, whose shoe counts (-1 none)
    bool occupied[kSeats] = {};  // seats with a player
    double minimum = 0;
    double maximum = 0;
};

// What became of a message.
enum class Received {
    kNotOurs,  // another type: for the next receiver
    kTaken,    // kept
    kDropped,  // ours, but refused (a bad record, a sender without a seat, the gate shut)
};

// The log of refused messages: one line per sender, type and reason within a quiet
// time, the next line after it counting the refusals it held back, so that a peer that
// floods the table cannot flood the log.
class RefusalLog {
public:
    static constexpr uint64_t kQuietMs = 10000;
    using Clock = std::function<uint64_t()>;  // milliseconds
    using Sink = std::function<void(const std::string&)>;

    // The steady clock and standard error unless others are given.
    RefusalLog();
    void Note(int32_t sender, int32_t type, const char* why);

    Clock clock;
    Sink sink;

private:
    struct Entry {
        uint64_t written = 0;
        int32_t held = 0;  // refusals since the last line
    };
    std::map<std::tuple<int32_t, int32_t, std::string>, Entry> entries_;
};

class TableMailbox {
public:
    // A message from a sender (its player number; off line the local player's). The
    // table's types are always taken; see messages.cpp for what each keeps.
    Received Receive(int32_t sender, const uint8_t* bytes, size_t length,
                     const MailboxContext& context);
    // A seat taken by a new player starts clean.
    void ClearSeat(int32_t seat);
    void ResetRecords();

    // Shut until the first shoe arrives: the seats' messages are dropped meanwhile.
    bool gateOpen = false;
    bool shoeArrived = false;  // a shoe is waiting to be loaded
    // While the gate is shut, the shoe's sender was heard from: his shoe went out before
    // this table was listening (a peer's messages come in the order he sent them).
    bool shoeMissed = false;
    ShoeState shoe;
    double pendingBets[kSeats] = {};  // 0 none
    int32_t insuranceAnswers[kSeats] = {-1, -1, -1, -1, -1};
    std::deque<int32_t> actions[kSeats];
    SeatRecord records[kSeats];
    std::vector<int32_t> joining;
    int32_t dropped = 0;  // messages refused
    RefusalLog log;
};

}  // namespace blackjack
