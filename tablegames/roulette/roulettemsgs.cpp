/*
 * Builds and reads the 8-byte result record, with the type at offset 0 and the result at offset 4;
 * the caller's result is written after type, length and range have all passed.
 */
#include "tablegames/roulette/roulettemsgs.h"

#include "tablegames/roulette/roulettelayout.h"

namespace roulette {

std::array<unsigned char, kResultMsgSize> MakeResultMsg(int32_t result) {
    std::array<unsigned char, kResultMsgSize> bytes{};
    PutInt32(bytes.data(), kResultMsg);
    PutInt32(bytes.data() + 4, result);
    return bytes;
}

bool ReadResultMsg(const NetMsg& message, int32_t& result) {
    int32_t type = 0, value = 0;
    if (!message.GetType(type) || type != kResultMsg) return false;
    if (message.Length() < kResultMsgSize || !message.ReadInt32(4, value)) return false;
    if (value < 0 || value >= kResults) return false;
    result = value;
    return true;
}

}  // namespace roulette
