// A game message that is its 32-bit type alone (little-endian), as the tables' ready,
// hello and join messages are.
#pragma once
#include <array>
#include <cstdint>

#include "engine/scene/netmsg.h"

constexpr uint32_t kTypeMsgSize = 4;

inline std::array<unsigned char, kTypeMsgSize> MakeTypeMsg(int32_t type) {
    std::array<unsigned char, kTypeMsgSize> bytes{};
    PutInt32(bytes.data(), type);
    return bytes;
}
