// The craps table's game messages (little-endian, each beginning with its 32-bit type):
//
// | type | bytes | layout                                                          |
// |------|-------|-----------------------------------------------------------------|
// | 6000 | 4     | 32-bit type: ready (each player in the game, at every roll)     |
// | 6001 | 8     | 32-bit type, byte dice (die 1 x 10 + die 2), byte point, byte   |
// |      |       | shooter (0), one padding byte (0): the roll, from the head      |
// | 6002 | 4     | 32-bit type: join (to everyone), or the reply to a newcomer     |
//
// A roll is read only when the record is exactly 8 bytes, both dice are 1 to 6 and the
// point is 0 (none) or a point number.
#pragma once
#include <array>
#include <cstdint>

#include "engine/scene/netmsg.h"
#include "tablegames/common/typemsg.h"

namespace craps {

constexpr int32_t kReadyMsg = 6000;
constexpr int32_t kRollMsg = 6001;
constexpr int32_t kJoinMsg = 6002;
constexpr uint32_t kRollMsgSize = 8;

struct Roll {
    int32_t die1 = 1;
    int32_t die2 = 1;
    int32_t point = 0;
    int32_t shooter = 0;
};

bool IsPointNumber(int32_t n);

std::array<unsigned char, kRollMsgSize> MakeRollMsg(const Roll& roll);
bool ReadRollMsg(const NetMsg& message, Roll& roll);

}  // namespace craps
