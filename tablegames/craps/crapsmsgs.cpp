/*
 * Packs a roll into the fixed eight-byte message and reads it back, accepting only values that the
 * table can show and settle.
 */
#include "tablegames/craps/crapsmsgs.h"

namespace craps {

bool IsPointNumber(int32_t n) { return n == 4 || n == 5 || n == 6 || n == 8 || n == 9 || n == 10; }

std::array<unsigned char, kRollMsgSize> MakeRollMsg(const Roll& roll) {
    std::array<unsigned char, kRollMsgSize> bytes{};
    PutInt32(bytes.data(), kRollMsg);
    // Dice 3 and 5 become 35; the largest pair, 66, fits a byte.
    bytes[4] = static_cast<unsigned char>(roll.die1 * 10 + roll.die2);
    bytes[5] = static_cast<unsigned char>(roll.point);
    bytes[6] = static_cast<unsigned char>(roll.shooter);
    return bytes;
}

bool ReadRollMsg(const NetMsg& message, Roll& roll) {
    int32_t type = 0;
    // The exact length is settled first, so the three byte reads below stay inside the message.
    if (!message.GetType(type) || type != kRollMsg || message.Length() != kRollMsgSize)
        return false;
    uint8_t dice = 0, point = 0, shooter = 0;
    message.ReadUInt8(4, dice);
    message.ReadUInt8(5, point);
    message.ReadUInt8(6, shooter);
    const int32_t d1 = dice / 10, d2 = dice % 10;
    if (d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6) return false;
    if (point != 0 && !IsPointNumber(point)) return false;
    // Written only after every check, so a refused message leaves the caller's roll unchanged.
    roll = {d1, d2, point, shooter};
    return true;
}

}  // namespace craps
