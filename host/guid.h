// Globally unique identifiers: 16 bytes in the classic layout (a 32-bit, two 16-bit
// fields and 8 bytes), made from the system's random source as version 4 identifiers.
#pragma once
#include <cstdint>
#include "host/api.h"

namespace host {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    bool operator==(const Guid&) const = default;
};

// A new random identifier; false when the random source failed.
HOST_API bool CreateGuid(Guid& guid);

// The 16 bytes as the identifier lies in memory on a little-endian machine (the first
// three fields low byte first), which is how it travels on the wire.
HOST_API void GuidToBytes(const Guid& guid, uint8_t bytes[16]);
HOST_API Guid GuidFromBytes(const uint8_t bytes[16]);

}  // namespace host
