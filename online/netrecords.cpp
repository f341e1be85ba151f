/*
 * Turns game values into byte records and back, by fixed offsets rather than by copying structs,
 * so compiler padding never reaches a peer. The Make functions start from Sized, which zeroes the
 * buffer and writes the type, and then fill in whatever fields the record has. The Read functions
 * let OfType settle type and length first, read into locals, and write the caller's record only
 * once the values have passed. The two halves share no state, so an offset changed in one must
 * change in the other.
 */
#include "online/netrecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace netrec {

namespace {

void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Goes through the bit pattern and shifts, so the low byte comes first on any machine: 1.0 is
// 0x3FF0000000000000 and ends in the bytes F0, 3F.
void PutDouble(uint8_t* at, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The zero fill is what clears the unused bytes, such as 5 to 7 of a head record. The size must be
// at least 4, for the type.
Bytes Sized(uint32_t size, int32_t type) {
    Bytes bytes(size, 0);
    PutInt32(bytes.data(), type);
    return bytes;
}

// Checks a minimum length, so a longer message still passes. Once it has answered true, the
// readers need not test their fixed-offset reads.
bool OfType(const NetMsg& message, int32_t type, uint32_t size) {
    int32_t found = 0;
    return message.GetType(found) && found == type && message.Has(0, size);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

bool IsCash(double amount) { return std::isfinite(amount) && amount >= 0.0; }

// An unknown persona falls back to 0, not to the nearest end: 12 becomes 0, not 9.
int32_t ClampPersona(int32_t persona) {
    return persona >= 0 && persona < kPersonaCount ? persona : 0;
}

int32_t TypeOf(const NetMsg& message) {
    int32_t type = 0;
    return message.GetType(type) ? type : 0;
}

Bytes MakeChat(const std::string& text, bool isPrivate) {
    // The cap keeps the length within its 16 bits: 0xFFFE characters and the zero make 0xFFFF.
    // "Hi" gives length 3 and a record of 10 bytes.
    const size_t length = std::min(text.size(), size_t{0xFFFE}) + 1;  // with its zero
    Bytes bytes = Sized(static_cast<uint32_t>(kChatHeaderSize + length), kChat);
    PutU16(bytes.data() + 4, static_cast<uint16_t>(length));
    bytes[6] = isPrivate ? 1 : 0;
    std::memcpy(bytes.data() + kChatHeaderSize, text.data(), length - 1);
    return bytes;
}

Bytes MakeHead(int32_t persona, double cash) {
    Bytes bytes = Sized(kHeadSize, kHead);
    bytes[4] = static_cast<uint8_t>(persona);
    PutDouble(bytes.data() + 8, cash);
    return bytes;
}

Bytes MakeBankroll(double cash) {
    Bytes bytes = Sized(kBankrollSize, kBankroll);
    PutDouble(bytes.data() + 8, cash);
    return bytes;
}

Bytes MakeGift(double amount) {
    Bytes bytes = Sized(kGiftSize, kGift);
    PutDouble(bytes.data() + 8, amount);
    return bytes;
}

Bytes MakeHello() { return Sized(kHelloSize, kHello); }

Bytes MakePersona(int32_t persona, int32_t x, int32_t y, double cash) {
    Bytes bytes = Sized(kPersonaSize, kPersona);
    bytes[4] = static_cast<uint8_t>(persona);
    PutInt32(bytes.data() + 8, x);
    PutInt32(bytes.data() + 12, y);
    PutDouble(bytes.data() + 16, cash);
    return bytes;
}

Bytes MakeMove(int32_t x, int32_t y, int32_t player) {
    Bytes bytes = Sized(kMoveSize, kMove);
    PutInt32(bytes.data() + 4, x);
    PutInt32(bytes.data() + 8, y);
    PutInt32(bytes.data() + 12, player);
    return bytes;
}

bool ReadChat(const NetMsg& message, Chat& out) {
    if (!OfType(message, kChat, kChatHeaderSize)) return false;
    uint16_t length = 0;
    uint8_t flag = 0;
    message.ReadUInt16(4, length);
    message.ReadUInt8(6, flag);
    // The sender's length must fit in the bytes that arrived, or strnlen below could run past the
    // message's end.
    if (length == 0 || !message.Has(kChatHeaderSize, length)) return false;
    const char* text = reinterpret_cast<const char*>(message.Data() + kChatHeaderSize);
    const size_t shown = std::min<size_t>(strnlen(text, length), kMaxChatText);
    out.text.assign(text, shown);
    out.isPrivate = flag != 0;
    return true;
}

bool ReadHead(const NetMsg& message, Head& out) {
    if (!OfType(message, kHead, kHeadSize)) return false;
    uint8_t persona = 0;
    double cash = 0.0;
    message.ReadUInt8(4, persona);
    message.ReadDouble(8, cash);
    if (!IsCash(cash)) return false;
    out.persona = ClampPersona(persona);
    out.cash = cash;
    return true;
}

bool ReadBankroll(const NetMsg& message, double& cash) {
    if (!OfType(message, kBankroll, kBankrollSize)) return false;
    double value = 0.0;
    message.ReadDouble(8, value);
    if (!IsCash(value)) return false;
    cash = value;
    return true;
}

bool ReadGift(const NetMsg& message, double& amount) {
    if (!OfType(message, kGift, kGiftSize)) return false;
    double value = 0.0;
    message.ReadDouble(8, value);
    // Stricter than IsCash: an amount of 0 is a valid cash but no gift.
    if (!std::isfinite(value) || value <= 0.0) return false;
    amount = value;
    return true;
}

bool ReadHello(const NetMsg& message) { return OfType(message, kHello, kHelloSize); }

bool ReadPersona(const NetMsg& message, Persona& out) {
    if (!OfType(message, kPersona, kPersonaSize)) return false;
    uint8_t persona = 0;
    int32_t x = 0;
    int32_t y = 0;
    double cash = 0.0;
    message.ReadUInt8(4, persona);
    message.ReadInt32(8, x);
    message.ReadInt32(12, y);
    message.ReadDouble(16, cash);
    if (!IsCash(cash)) return false;
    out.persona = ClampPersona(persona);
    out.x = Clamp(x, 0, kScreenWidth - 1);
    out.y = Clamp(y, 0, kScreenHeight - 1);
    out.cash = cash;
    return true;
}

bool ReadMove(const NetMsg& message, Move& out) {
    if (!OfType(message, kMove, kMoveSize)) return false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t player = -1;
    message.ReadInt32(4, x);
    message.ReadInt32(8, y);
    message.ReadInt32(12, player);
    out.x = Clamp(x, 0, kScreenWidth - 1);
    out.y = Clamp(y, 0, kScreenHeight - 1);
    out.player = player;
    return true;
}

}  // namespace netrec
