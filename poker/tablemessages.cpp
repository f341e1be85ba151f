/*
 * Turns table messages into fixed-length little-endian records and back. Each encoder takes a
 * zeroed record from Start, which sets the type and the length, then writes its fields at the
 * offsets DecodePokerTableMessage reads, so the two sides must change together. The decoder
 * settles type and length before it touches a field, and fills a local message that reaches the
 * caller once its checks have passed. No state is kept between calls.
 */
#include "poker/tablemessages.h"

#include <cmath>
#include <cstring>

namespace {

using M = PokerTableMsg;

// Builds the value from the top byte down, so neither the host's byte order nor the alignment of
// the data matters: the bytes 28 23 00 00 give 0x2328, which is 9000.
int32_t GetLe32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    return static_cast<int32_t>(v);
}

double GetLeDouble(const uint8_t* at) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | at[i];
    // memcpy moves the bit pattern unchanged; reading the integer through a double pointer would
    // break the aliasing rules.
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void PutLe32(uint8_t* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutLeDouble(uint8_t* at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// isfinite turns away NaN and both infinities; zero passes.
bool IsAmount(double v) { return std::isfinite(v) && v >= 0; }

bool IsFlag(uint8_t b) { return b == 0 || b == 1; }

PokerWireRecord Start(int32_t type) {
    PokerWireRecord r;
    PutLe32(r.bytes, type);
    r.length = M::LengthOf(type);
    return r;
}

}  // namespace

PokerMsgCheck DecodePokerTableMessage(const uint8_t* data, size_t length, PokerTableMessage& out) {
    if (data == nullptr || length < 4) return PokerMsgCheck::kTooShort;
    const int32_t type = GetLe32(data);
    const uint32_t need = M::LengthOf(type);
    // 9003 lies inside the type range but has length 0. It has to be refused here, since any
    // length would pass the comparison below.
    if (!M::IsTableType(type) || need == 0) return PokerMsgCheck::kNotTableType;
    if (length < need) return PokerMsgCheck::kTooShort;

    PokerTableMessage m;
    m.type = type;
    switch (type) {
    case M::kAnte:
        if (!IsFlag(data[4])) return PokerMsgCheck::kBadField;
        m.antes = data[4] == 1;
        break;
    case M::kBankroll:
        // The double starts at byte 8; bytes 4 to 7 are padding and are not looked at.
        m.amount = GetLeDouble(data + 8);
        if (!IsAmount(m.amount)) return PokerMsgCheck::kBadField;
        break;
    case M::kPlay:
        m.play = GetLe32(data + 4);
        m.amount = GetLeDouble(data + 8);
        if (m.play < M::kCallOrCheck || m.play > M::kFold || !IsAmount(m.amount))
            return PokerMsgCheck::kBadField;
        break;
    case M::kDealState: {
        m.seed = GetLe32(data + 4);
        m.position = GetLe32(data + 8);
        m.dealer = GetLe32(data + 12);
        if (m.position < 0 || m.position >= M::kDeckPositions || m.dealer < 0 || m.dealer > 4)
            return PokerMsgCheck::kBadField;
        const uint8_t* deck = data + 16;
        // Behind the 16 leading bytes 624 remain, three 32-bit words for each of 52 cards. If the
        // first word is -1 the rest is not read and m.deck stays zero.
        m.hasDeck = GetLe32(deck) != M::kNoDeck;
        if (m.hasDeck) {
            for (int i = 0; i < Deck::kCards; ++i) {
                const uint8_t* r = deck + i * Deck::kRecordBytes;
                m.deck[i] = {GetLe32(r), GetLe32(r + 4), GetLe32(r + 8)};
            }
            if (!Deck::IsValidState(m.deck)) return PokerMsgCheck::kBadField;
        }
        break;
    }
    case M::kDiscards:
        for (int i = 0; i < 5; ++i) {
            if (!IsFlag(data[4 + i])) return PokerMsgCheck::kBadField;
            m.discards[i] = data[4 + i] == 1;
        }
        break;
    case M::kPlayers:
        m.players = GetLe32(data + 4);
        if (m.players < 0 || m.players > M::kMaxPlayers) return PokerMsgCheck::kBadField;
        break;
    default: break;  // 9000, 9007, 9008: the type alone
    }
    out = m;
    return PokerMsgCheck::kOk;
}

PokerWireRecord EncodePokerJoin() { return Start(M::kJoin); }

PokerWireRecord EncodePokerAnte(bool antes) {
    PokerWireRecord r = Start(M::kAnte);
    r.bytes[4] = antes ? 1 : 0;
    return r;
}

PokerWireRecord EncodePokerBankroll(double bankroll) {
    PokerWireRecord r = Start(M::kBankroll);
    PutLeDouble(r.bytes + 8, bankroll);
    return r;
}

// Nothing is checked here: a play outside 1 to 3, or a negative amount, is encoded as given and
// the receiver's decoder answers kBadField.
PokerWireRecord EncodePokerPlay(int32_t play, double amount) {
    PokerWireRecord r = Start(M::kPlay);
    PutLe32(r.bytes + 4, play);
    PutLeDouble(r.bytes + 8, amount);
    return r;
}

PokerWireRecord EncodePokerDealState(int32_t seed, int32_t position, int32_t dealer,
                                     const Deck* deck) {
    PokerWireRecord r = Start(M::kDealState);
    PutLe32(r.bytes + 4, seed);
    PutLe32(r.bytes + 8, position);
    PutLe32(r.bytes + 12, dealer);
    if (deck == nullptr) {
        // Has to be written out, because the zeroes left by Start would read as the beginning of a
        // deck order.
        PutLe32(r.bytes + 16, M::kNoDeck);
    } else {
        uint8_t state[Deck::kStateBytes];
        deck->WriteStateBytes(state);
        std::memcpy(r.bytes + 16, state, sizeof state);
    }
    return r;
}

PokerWireRecord EncodePokerDiscards(const bool (&discards)[5]) {
    PokerWireRecord r = Start(M::kDiscards);
    for (int i = 0; i < 5; ++i) r.bytes[4 + i] = discards[i] ? 1 : 0;
    return r;
}

PokerWireRecord EncodePokerReady() { return Start(M::kReady); }

PokerWireRecord EncodePokerPlayers(int32_t players) {
    PokerWireRecord r = Start(M::kPlayers);
    PutLe32(r.bytes + 4, players);
    return r;
}
