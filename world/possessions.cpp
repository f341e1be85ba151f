/*
 * Keeps the player's possessions as a list of items and turns that list into a fixed-size block
 * and back for storage. Changes go through AddItemRef and RemoveItem, which save at once. Load
 * replays a stored block through the same AddItemRef with decoding_ raised, so the replay does not
 * save. held_ and onlineLoaded_ remember how reading went and keep Save from overwriting a stored
 * block that could not be read. Gifts from other players arrive in HandleNetMsg and use the same
 * add and remove calls.
 */
#include "world/possessions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/widgets/dialog.h"
#include "host/atomicfile.h"
#include "host/file.h"
#include "host/folders.h"
#include "online/textpattern.h"
#include "world/session.h"
#include "world/worldlog.h"

namespace {

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The sum is formed in 64 bits because signed 32-bit overflow is undefined; 2147483647 plus 1
    // stays 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string CutName(std::string name) {
    if (name.size() > kStuffNameLength) name.resize(kStuffNameLength);
    return name;
}

// The sequence number of a kind's name in (370, 64, 2, 208, seq).
uint8_t NameSeq(int32_t kind) {
    // The ring's text sits between those of kinds 4 and 5, so the later kinds move up by one: kind
    // 4 reads text 4, the ring 5, kind 5 reads 6 and kind 24 reads 25. Kinds 25 and 27 get 0.
    if (kind >= 2 && kind <= 4) return static_cast<uint8_t>(kind);
    if (kind >= 5 && kind <= 24) return static_cast<uint8_t>(kind + 1);
    if (kind == kStuffRing) return 5;
    return 0;
}

void PutLe32(uint8_t* at, int32_t value) {
    // Shifting an unsigned value gives the same bytes on every machine: 258 is stored as 2, 1, 0,
    // 0.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetLe32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    return static_cast<int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// StuffItem

int32_t StuffItem::Quantity() const {
    if (IsCountedKind(kind_)) return count_;
    if (IsNameKind(kind_)) return static_cast<int32_t>(names_.size());
    if (IsValueKind(kind_)) return static_cast<int32_t>(values_.size());
    return 0;
}

void StuffItem::Add(const StuffArg& arg) {
    if (IsCountedKind(kind_)) {
        count_ = SaturatingAdd(count_, arg.value.value_or(1));
    } else if (IsNameKind(kind_)) {
        if (arg.name) names_.push_back(CutName(*arg.name));
    } else if (IsValueKind(kind_)) {
        if (arg.value) values_.push_back(*arg.value);
    }
}

int32_t StuffItem::Remove(const StuffArg& arg) {
    if (IsCountedKind(kind_)) {
        const int32_t by = arg.value.value_or(1);
        // Compared before subtracting, so taking 5 from 3 leaves 0.
        count_ = count_ < by ? 0 : count_ - by;
    } else if (IsNameKind(kind_)) {
        if (arg.name) {
            auto at = std::find(names_.begin(), names_.end(), *arg.name);
            // A name that is not found changes nothing, and the returned quantity does not tell;
            // RemoveItem therefore asks Has first.
            if (at != names_.end()) names_.erase(at);
        } else if (!names_.empty()) {
            names_.erase(names_.begin());
        }
    } else if (IsValueKind(kind_)) {
        if (arg.value && *arg.value != -1) {
            auto at = std::find(values_.begin(), values_.end(), *arg.value);
            if (at != values_.end()) values_.erase(at);
        } else if (!values_.empty()) {
            values_.erase(values_.begin());
        }
    }
    return Quantity();
}

bool StuffItem::Has(const StuffArg& arg) const {
    if (IsCountedKind(kind_)) return arg.value ? count_ >= *arg.value : count_ > 0;
    if (IsNameKind(kind_)) {
        // Answers without looking at the list. RemoveItem deletes an item whose list has run out,
        // which is what ends the loops that remove rings until it returns false.
        if (!arg.name) return true;
        return std::find(names_.begin(), names_.end(), *arg.name) != names_.end();
    }
    if (IsValueKind(kind_)) {
        if (!arg.value || *arg.value == -1) return true;
        return std::find(values_.begin(), values_.end(), *arg.value) != values_.end();
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// TBStuff

TBStuff::TBStuff() {
    Register();
    const std::string hotel = MessageKey(0, 34, 2, 1, 1).GetText();
    names_[0] = hotel.empty() ? "-My Hotel Room-" : hotel;
    // Starts at 2 because the hotel room's name was filled in above from another text. A kind's
    // name is at index kind - 1.
    for (int32_t kind = 2; kind <= kStuffKindNames; ++kind)
        names_[kind - 1] = MessageKey(370, 64, 2, 208, NameSeq(kind)).GetText();
    for (std::string& name : names_) name = CutName(name);
}

TBStuff::~TBStuff() { Save(false); }

std::string TBStuff::FilePath() { return host::DataHomeFolder("tromble") + "/ps.vko"; }

// The pointer stays good while other items are added, since the list holds owning pointers. It
// ends when DeleteItem removes that item or a Load replaces the list.
StuffItem* TBStuff::Find(int32_t kind) const {
    for (const auto& item : items_)
        if (item->Kind() == kind) return item.get();
    return nullptr;
}

StuffItem* TBStuff::FindOrMake(int32_t kind) {
    if (StuffItem* item = Find(kind)) return item;
    items_.push_back(std::make_unique<StuffItem>(kind));
    return items_.back().get();
}

void TBStuff::AddItemRef(int32_t kind, const StuffArg& arg) {
    FindOrMake(kind)->Add(arg);
    // Entries replayed by Decode and the default hotel room stop here: no save, no ring message,
    // and held_ is left alone.
    if (decoding_) return;
    // Must come before Save: off line it lifts held_, which would otherwise make Save return at
    // once.
    Changed();
    Save(false);
    qorGame* game = qorGame::Instance();
    if (kind == kStuffRing && game && game->currentRoomNumber == kRoomChapel) {
        unsigned char message[4];
        PutInt32(message, kMsgRingAdded);
        session::SendToPlayer(session::MyPlayerNumber(), message, sizeof message);
    }
}

bool TBStuff::RemoveItem(int32_t kind, const StuffArg& arg) {
    StuffItem* item = Find(kind);
    if (!item || !item->Has(arg)) return false;
    // The item may be gone after this line, so it must not be used below.
    if (item->Remove(arg) < 1) DeleteItem(item);
    Changed();
    Save(false);
    return true;
}

void TBStuff::DeleteItem(StuffItem* item) {
    auto at = std::find_if(items_.begin(), items_.end(),
                           [item](const auto& held) { return held.get() == item; });
    if (at != items_.end()) items_.erase(at);
}

std::string TBStuff::GetItemName(int32_t kind) const {
    if (kind < 1 || kind > kStuffKindNames) return {};
    return names_[kind - 1];
}

bool TBStuff::GiveItem(int32_t kind, int32_t value, int32_t player) {
    // A name kind loses its first name, whatever value says. For the other kinds value decides
    // what is taken, so a value of 1 takes one article.
    const StuffArg arg = IsNameKind(kind) ? StuffArg::None() : StuffArg::Value(value);
    // Removal comes before sending, so a gift the player does not hold is never announced.
    if (!RemoveItem(kind, arg)) return false;
    unsigned char message[12];
    PutInt32(message, kMsgStuffGift);
    PutInt32(message + 4, kind);
    PutInt32(message + 8, value);
    session::SendToPlayer(player, message, sizeof message);
    return true;
}

bool TBStuff::HandleNetMsg(NetMsg& message) {
    int32_t type = 0;
    if (!message.GetType(type)) return false;
    if (type == kMsgStuffRequest) {
        // Nothing is given away on another player's asking.
        WorldLog("possessions: request 10001 from player %d ignored", message.Sender());
        return true;
    }
    if (type != kMsgStuffGift) return false;
    int32_t kind = 0, value = 0;
    // The offsets match the layout GiveItem writes: the type at 0, the kind at 4, the value at 8.
    if (!message.ReadInt32(4, kind) || !message.ReadInt32(8, value)) {
        WorldLog("possessions: gift 10000 of %u bytes refused", message.Length());
        return true;
    }
    // Only what the game itself gives: one article of the shop, or a ring.
    const bool article = kind >= 2 && kind <= 24 && value == 1;
    if (!article && kind != kStuffRing) {
        WorldLog("possessions: gift 10000 of kind %d, value %d refused", kind, value);
        return true;
    }
    const std::string sender = session::PlayerName(message.Sender());
    if (kind == kStuffRing) {
        // Ends once the last ring's item is deleted, so the sender's name added next is the only
        // one.
        while (RemoveItem(kStuffRing, StuffArg::None())) {
        }
        AddItemRef(kStuffRing, StuffArg::Name(sender));
    } else {
        AddItemRef(kind, StuffArg::Value(value));
    }
    qorGame* game = qorGame::Instance();
    // The gift has been added and saved by now; when another dialog is open, only the box is left
    // out.
    if (game && !game->messageDialog) {
        auto* box = new InfoBox();
        game->messageDialog = box;
        box->Open();
        box->SetMessage(
            FillPattern(MessageKey(0, 61, 9, 1, 1).GetText(), {sender, GetItemName(kind)}).c_str());
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The block

StuffBlock TBStuff::Encode() const {
    // The zero fill supplies both the names' terminating zeros and the unused tail.
    StuffBlock block{};
    block[0] = 1;
    size_t at = 1;
    for (const auto& item : items_) {
        const int32_t kind = item->Kind();
        if (IsCountedKind(kind)) {
            // An entry that does not fit is skipped without moving on, so a shorter one may still
            // fit: at 250 a count would need bytes up to 254 and is left out, while an empty name
            // takes 3 bytes and goes in.
            if (item->Count() < 1 || at + 5 > block.size()) continue;
            block[at] = static_cast<uint8_t>(kind);
            PutLe32(&block[at + 1], item->Count());
            at += 5;
        } else if (IsNameKind(kind)) {
            for (const std::string& name : item->Names()) {
                // The stored length includes the zero: a name of 3 characters has length 4 and
                // takes 6 bytes. Add cuts names to 27, so the length fits its byte.
                const size_t length = name.size() + 1;
                if (at + 2 + length > block.size()) continue;
                block[at] = static_cast<uint8_t>(kind);
                block[at + 1] = static_cast<uint8_t>(length);
                std::memcpy(&block[at + 2], name.data(), name.size());
                at += 2 + length;  // the zero is already there
            }
        }
        // Value kinds have no entry form; the game never makes them.
    }
    // Entries that fill the block to its last byte leave no room for the marker; Decode then stops
    // at the block's size.
    if (at < block.size()) block[at] = static_cast<uint8_t>(kStuffEndMarker);
    return block;
}

void TBStuff::Decode(const StuffBlock& block) {
    decoding_ = true;
    if (block[0] == 1) {
        size_t at = 1;
        while (at < block.size()) {
            const int32_t kind = block[at++];
            if (kind == kStuffEndMarker) break;
            if (kind == 0) continue;
            if (IsCountedKind(kind)) {
                if (at + 4 > block.size()) break;  // a count cut off by the block's end
                const int32_t count = GetLe32(&block[at]);
                at += 4;
                // A count of 0 or less adds nothing, but its four bytes have been passed, so the
                // next entry is read from the right place. Two entries of the same kind add up.
                if (count > 0) AddItem(kind, count);
                continue;
            }
            if (at >= block.size()) break;
            const size_t length = block[at++];
            if (at + length > block.size()) break;  // a name cut off by the block's end
            // Kinds from 29 up are stepped over by their length, so the entries behind them are
            // still read.
            if (IsNameKind(kind)) {
                const char* text = reinterpret_cast<const char*>(&block[at]);
                AddItemRef(kind, StuffArg::Name(std::string(text, strnlen(text, length))));
            }
            at += length;
        }
    }
    decoding_ = false;
}

bool TBStuff::ReadBlock(StuffBlock& block, bool& present) {
    present = false;
    if (session::IsOnline()) {
        if (!session::LoadInventory(block.data(), true)) return false;
        present = true;
        return true;
    }
    const std::string path = FilePath();
    std::error_code error;
    // The link itself is examined, not its target: a link that leads nowhere counts as present and
    // then fails to open, instead of passing for a new player.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;  // a new player
    host::File file;
    if (!file.Open(path) || !file.ReadAt(0, block.data(), block.size())) return false;
    present = true;
    return true;
}

void TBStuff::Changed() {
    // Off line a change of the player's own replaces what could not be read.
    if (!session::IsOnline()) held_ = false;
}

void TBStuff::Load() {
    const bool online = session::IsOnline();
    StuffBlock block{};
    bool present = false;
    lastLoadOk_ = ReadBlock(block, present);
    // Has an effect off line only; on line Save goes by onlineLoaded_.
    held_ = !lastLoadOk_;
    // One successful read on line is enough until a Load off line clears the flag; a later failure
    // does not close the store again.
    if (online)
        onlineLoaded_ = onlineLoaded_ || lastLoadOk_;
    else
        onlineLoaded_ = false;
    if (lastLoadOk_) {
        // A missing file also comes here with nothing to decode, so the list is emptied and only
        // the default hotel room follows.
        items_.clear();
        if (present) Decode(block);
    }
    EnsureHotelRoom();
}

void TBStuff::EnsureHotelRoom() {
    if (Find(kStuffHotelRoom)) return;
    decoding_ = true;  // the default is not stored on its own
    // A count of 1 is level 0, the lowest.
    AddItem(kStuffHotelRoom, 1);
    decoding_ = false;
}

void TBStuff::Save(bool retry) {
    if (decoding_) return;
    const StuffBlock block = Encode();
    if (session::IsOnline()) {
        if (onlineLoaded_) session::SaveInventory(block.data(), retry);
        return;
    }
    if (held_) return;
    host::WriteFileAtomic(
        FilePath(), std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

TBStuff* Possessions() {
    qorGame* game = qorGame::Instance();
    // Gives null as well when the object held there is not a TBStuff.
    return game ? dynamic_cast<TBStuff*>(game->possessions) : nullptr;
}

int32_t GetHotelRoomLevel() {
    const TBStuff* stuff = Possessions();
    const StuffItem* hotel = stuff ? stuff->Find(kStuffHotelRoom) : nullptr;
    if (!hotel) return 0;
    // A count of 1 gives level 0 and 5 gives level 4; a count of 9 still gives 4.
    return std::min(hotel->Count() - 1, 4);
}
