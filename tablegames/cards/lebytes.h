// Little-endian fields of the tables' records and messages (unaligned, by bytes).
#pragma once
#include <cstdint>
#include <cstring>

namespace lebytes {

// The shifts run on an unsigned copy, so negative values are well defined: -2 is stored as FE FF
// FF FF.
inline void Put32(uint8_t* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline int32_t Get32(const uint8_t* at) {
    uint32_t v = 0;
    // Starts at the last byte, so the first ends lowest: 70 17 00 00 reads as 6000.
    for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    return static_cast<int32_t>(v);
}

inline void PutDouble(uint8_t* at, double value) {
    uint64_t v;
    // The copy moves the bit pattern without a pointer cast, which aliasing rules forbid.
    std::memcpy(&v, &value, 8);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline double GetDouble(const uint8_t* at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

}  // namespace lebytes
