// The roulette table's game messages (little-endian, each beginning with its 32-bit
// type):
//
// | type | bytes | layout                        | sent                                    |
// |------|-------|-------------------------------|-----------------------------------------|
// | 1000 | 8     | 32-bit type, 32-bit result    | the head player, with a local copy      |
// | 1001 | 4     | 32-bit type                   | Spin, with a local copy                 |
// | 1002 | 4     | 32-bit type                   | every player opening betting, no copy   |
//
// A result is 0 to 37 (37 is 00); a message shorter than its record, or a result out of
// range, is not read.
#pragma once
#include <array>
#include <cstdint>

#include "engine/scene/netmsg.h"
#include "tablegames/common/typemsg.h"

namespace roulette {

constexpr int32_t kResultMsg = 1000;
constexpr int32_t kReadyMsg = 1001;
constexpr int32_t kHelloMsg = 1002;
constexpr uint32_t kResultMsgSize = 8;

std::array<unsigned char, kResultMsgSize> MakeResultMsg(int32_t result);

// The result of a 1000 (false for another type, a short record or a result above 37).
bool ReadResultMsg(const NetMsg& message, int32_t& result);

}  // namespace roulette
