// The table messages of an on-line poker table, types 9000 to 9009: raw little-endian
// records that keep every player's copy of the table in step (who joins, who antes,
// the bankrolls, the deck's seed, position and order, every play and discard, and
// the barriers between the phases of a hand).
//
// Everything in a received record is outside input. Decoding checks the length of
// each type and every field before anything is used: the ante and discard flags are
// 0 or 1, amounts finite and not negative, a play 1 to 3, the deck position inside
// the deck generator's 4,096-byte table, the dealer a seat 0 to 4, a player count 0
// to 5, and a deck order the 52 cards once each (Deck::IsValidState). A record that
// fails is refused whole. Who sent it is the game's business (PokerGame checks the
// sender against the session and the seats).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tablegames/cards/deck.h"

struct PokerTableMsg {
    static constexpr int32_t kJoin = 9000;       // a latecomer asks to join
    static constexpr int32_t kAnte = 9001;       // the ante answer
    static constexpr int32_t kBankroll = 9002;   // the sender's bankroll
    static constexpr int32_t kUnused = 9003;     // never sent
    static constexpr int32_t kPlay = 9004;       // a play and its amount
    static constexpr int32_t kDealState = 9005;  // seed, position, dealer, deck order
    static constexpr int32_t kDiscards = 9006;   // the five discard flags of the draw
    static constexpr int32_t kReady = 9007;      // the sender reached a barrier
    static constexpr int32_t kClearPlay = 9008;  // never sent: clears the play fields
    static constexpr int32_t kPlayers = 9009;    // the sender's count of players

    // Plays of 9004.
    static constexpr int32_t kCallOrCheck = 1;
    static constexpr int32_t kRaiseOrOpen = 2;
    static constexpr int32_t kFold = 3;

    // The first word of a deal state's deck record when no order is sent.
    static constexpr int32_t kNoDeck = -1;
    static constexpr int32_t kDeckPositions = 4096;  // the deck generator's table
    static constexpr int32_t kMaxPlayers = 5;

    static constexpr uint32_t kLongest = 640;

    static constexpr bool IsTableType(int32_t type) { return type >= kJoin && type <= kPlayers; }
    // The length of a type's record (0 for 9003, which has none, and other types).
    static constexpr uint32_t LengthOf(int32_t type) {
        switch (type) {
        case kJoin:
        case kReady:
        case kClearPlay: return 4;
        case kAnte:
        case kPlayers: return 8;
        case kBankroll:
        case kPlay: return 16;
        case kDiscards: return 12;
        case kDealState: return 640;
        default: return 0;
        }
    }
};

// A decoded record: the type and the fields of that type.
struct PokerTableMessage {
    int32_t type = 0;
    bool antes = false;    // 9001
    double amount = 0;     // 9002 the bankroll, 9004 the amount
    int32_t play = 0;      // 9004
    int32_t seed = 0;      // 9005
    int32_t position = 0;  // 9005: the deck generator's position
    int32_t dealer = 0;    // 9005
    bool hasDeck = false;  // 9005: false when the record's first word is kNoDeck
    Deck::Record deck[Deck::kCards] = {};
    bool discards[5] = {};  // 9006, cards 1 to 5
    int32_t players = 0;    // 9009
};

enum class PokerMsgCheck {
    kOk,
    kNotTableType,  // the type is not one of 9000 to 9009 (or 9003, which carries nothing)
    kTooShort,      // fewer bytes than the type's record
    kBadField,      // a field outside its range
};

// Decodes a record; out is filled only when the answer is kOk. Bytes beyond the
// type's record are ignored.
PokerMsgCheck DecodePokerTableMessage(const uint8_t* data, size_t length, PokerTableMessage& out);

// A record to send: the bytes and their number.
struct PokerWireRecord {
    uint8_t bytes[PokerTableMsg::kLongest] = {};
    uint32_t length = 0;
};

// Encoders; padding is zero. The deal state takes the deck whose order it sends, or
// null for "no deck" (the record's first word kNoDeck, the rest zero).
PokerWireRecord EncodePokerJoin();
PokerWireRecord EncodePokerAnte(bool antes);
PokerWireRecord EncodePokerBankroll(double bankroll);
PokerWireRecord EncodePokerPlay(int32_t play, double amount);
PokerWireRecord EncodePokerDealState(int32_t seed, int32_t position, int32_t dealer,
                                     const Deck* deck);
PokerWireRecord EncodePokerDiscards(const bool (&discards)[5]);
PokerWireRecord EncodePokerReady();
PokerWireRecord EncodePokerPlayers(int32_t players);
