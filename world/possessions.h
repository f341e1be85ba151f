// The player's possessions: the hotel room (its count is its grade plus 1), the gift
// shop's articles, and the names of the people a ring binds to the player. TBStuff
// keeps at most one item per kind, in the order the kinds were first added, and lives
// between runs as one 254-byte block: off line the file "ps.vko" in the per-user data
// folder, on line the player's user record 2. A possession can be given to another
// player of a game session (message 10000), which makes TBStuff a net message receiver.
//
// The block: byte 0 is the version (1; a block of version 0 holds nothing; any other
// version is not read), then entries up to byte 254 or the end marker:
//   kind 0                  nothing (the byte is skipped)                   1 byte
//   kinds 1 to 25           the count, 32-bit little-endian                 5 bytes
//   kind 28                 the end marker: no entries follow               1 byte
//   kinds 26, 27, 29 to 255 a length byte L, then L bytes: a name and its   2 + L bytes
//                           terminating zero
// The bytes after the end are zero. Decoding never reads past byte 253: an entry that
// runs past the block ends the decoding, and a name without its zero is taken up to the
// block's end. Encoding leaves out an entry that does not fit whole.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/scene/netmsg.h"

constexpr int32_t kStuffBlockSize = 254;
using StuffBlock = std::array<uint8_t, kStuffBlockSize>;

// Kinds.
constexpr int32_t kStuffHotelRoom = 1;     // count = the room's grade + 1
constexpr int32_t kStuffLastCounted = 25;  // kinds 1 to 25 hold a count
constexpr int32_t kStuffRing = 26;         // bought as a pair of empty names
constexpr int32_t kStuffNames = 27;        // the other kind of names
constexpr int32_t kStuffEndMarker = 28;    // in the block; kinds from 28 on hold values
constexpr int32_t kStuffKindNames = 27;    // kinds that have a name text (1 to 27)

// Names are kept to the chapel's field: at most this many characters.
constexpr size_t kStuffNameLength = 27;

// Game messages of the possessions.
constexpr int32_t kMsgStuffGift = 10000;     // {type, kind, value}: a gift
constexpr int32_t kMsgStuffRequest = 10001;  // {type, kind, value}: a request (ignored)
constexpr int32_t kMsgRingAdded = 11000;     // {type}: to oneself, a ring added in the chapel
constexpr int32_t kRoomChapel = 390;

// What an add, a removal or a test names: a value (a count for kinds 1 to 25, a listed
// value for kinds from 28), a name (kinds 26 and 27), or nothing.
struct StuffArg {
    static StuffArg None() { return {}; }
    static StuffArg Value(int32_t v) {
        StuffArg a;
        a.value = v;
        return a;
    }
    static StuffArg Name(std::string n) {
        StuffArg a;
        a.name = std::move(n);
        return a;
    }
    std::optional<int32_t> value;
    std::optional<std::string> name;
};

inline bool IsCountedKind(int32_t kind) { return kind >= 1 && kind <= kStuffLastCounted; }
inline bool IsNameKind(int32_t kind) { return kind == kStuffRing || kind == kStuffNames; }
inline bool IsValueKind(int32_t kind) { return kind >= kStuffEndMarker; }

// One kind of possession.
class StuffItem {
public:
    explicit StuffItem(int32_t kind) : kind_(kind) {}

    int32_t Kind() const { return kind_; }
    // The count (kinds 1 to 25), the number of names (26, 27) or of values (28 on);
    // 0 for kinds of 0 or less.
    int32_t Quantity() const;

    // Counted kinds: the count grows by the value (1 without one), saturating at the
    // largest 32-bit count. Name kinds: the name is appended, cut to 27 characters.
    // Value kinds: the value is appended. Nothing for kinds of 0 or less.
    void Add(const StuffArg& arg);
    // Counted kinds: the count drops by the value (1 without one), never below 0. Name
    // kinds: the first name equal to the one given (exactly), or the first name without
    // one. Value kinds: the first equal value, or the first value without one (or with
    // -1). Returns the new quantity.
    int32_t Remove(const StuffArg& arg);
    // Counted kinds: the count is at least the value (above 0 without one). Name kinds:
    // some name equals the one given (any name without one). Value kinds: the value is
    // listed (any without one, or with -1). Kinds of 0 or less: false.
    bool Has(const StuffArg& arg) const;

    int32_t Count() const { return count_; }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<int32_t>& Values() const { return values_; }

private:
    int32_t kind_;
    int32_t count_ = 0;
    std::vector<std::string> names_;
    std::vector<int32_t> values_;
};

class TBStuff : public Object, public NetMsgReceiver {
public:
    // Registers as a net message receiver and fills the kinds' names from the texts.
    TBStuff();
    // Saves (without retry) what was loaded.
    ~TBStuff() override;

    // Reads the block (on line user record 2, else "ps.vko") and, when it came, puts
    // its items in place of the ones held. A missing file is a new player's (nothing
    // but the hotel room). A failed, short or unanswered read keeps the items held and
    // stores nothing until a read succeeds (off line, until the player changes the
    // possessions). Either way the hotel room exists afterwards (added without saving).
    void Load();
    // Encodes and stores the block: on line as user record 2 (only after a successful
    // on-line read in this session), else atomically as "ps.vko". Nothing while a
    // block is decoded or while a failed read holds the store back. A store that fails
    // keeps the old one and is not reported.
    void Save(bool retry);

    StuffItem* Find(int32_t kind) const;
    void AddItem(int32_t kind, int32_t value) { AddItemRef(kind, StuffArg::Value(value)); }
    // Adds to the kind's item (made and appended when missing) and saves; a ring added
    // in the chapel also queues message 11000 for the local player.
    void AddItemRef(int32_t kind, const StuffArg& arg);
    // False when there is no item of the kind or it does not hold what is named;
    // otherwise removes it, deletes an item left with a quantity below 1, and saves.
    bool RemoveItem(int32_t kind, const StuffArg& arg);
    void DeleteItem(StuffItem* item);
    // The kind's name ("" for kinds outside 1 to 27).
    std::string GetItemName(int32_t kind) const;
    // Removes one of the kind (the value for counted kinds, the first name for name
    // kinds, the value or any for value kinds) and, when that succeeded, sends the gift
    // {10000, kind, value} to the player.
    bool GiveItem(int32_t kind, int32_t value, int32_t player);

    // 10000 from another player: a gift of a kind the game itself gives (2 to 24, one
    // at a time, or a ring, which takes the sender's name in place of all own rings),
    // with an information box; others are refused. 10001 is ignored. Both are taken.
    bool HandleNetMsg(NetMsg& message) override;

    const std::vector<std::unique_ptr<StuffItem>>& Items() const { return items_; }

    // The codec (kept apart for tests).
    StuffBlock Encode() const;
    // Replaces nothing: adds the block's items to those held, without saving.
    void Decode(const StuffBlock& block);

    // Whether the last read brought a block (or found no file, off line).
    bool LastLoadSucceeded() const { return lastLoadOk_; }

    // Where the off-line block lives.
    static std::string FilePath();

private:
    // Reads the block from the store that applies; false when nothing came.
    bool ReadBlock(StuffBlock& block, bool& present);
    StuffItem* FindOrMake(int32_t kind);
    void EnsureHotelRoom();
    void Changed();

    std::vector<std::unique_ptr<StuffItem>> items_;
    std::array<std::string, kStuffKindNames> names_;
    bool decoding_ = false;
    bool lastLoadOk_ = false;
    bool held_ = false;          // a failed read holds the store back
    bool onlineLoaded_ = false;  // the service's record has been read in this session
};

// The game object's possessions (null when there are none).
TBStuff* Possessions();

// The level of the player's hotel room: the count of the hotel room item less 1, at most
// 4; 0 when there is no such item (or no possessions).
int32_t GetHotelRoomLevel();
