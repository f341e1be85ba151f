/*
 * Makes random identifiers and converts them to and from 16 bytes by shifts alone, so the byte
 * order does not depend on the machine.
 */
#include "host/guid.h"

#include <sodium.h>

namespace host {

bool CreateGuid(Guid& guid) {
    // Must come before the random bytes are drawn. A repeated call returns 1, so only a negative
    // result is a failure.
    if (sodium_init() < 0) return false;
    uint8_t bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    guid = GuidFromBytes(bytes);
    // For instance 0xABCD becomes 0x4BCD.
    guid.data3 = static_cast<uint16_t>((guid.data3 & 0x0FFF) | 0x4000);   // version 4
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80);  // variant 1
    return true;
}

void GuidToBytes(const Guid& g, uint8_t b[16]) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(g.data1 >> (8 * i));
    b[4] = static_cast<uint8_t>(g.data2);
    b[5] = static_cast<uint8_t>(g.data2 >> 8);
    b[6] = static_cast<uint8_t>(g.data3);
    b[7] = static_cast<uint8_t>(g.data3 >> 8);
    for (int i = 0; i < 8; ++i) b[8 + i] = g.data4[i];
}

Guid GuidFromBytes(const uint8_t b[16]) {
    Guid g;
    g.data1 = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    g.data2 = static_cast<uint16_t>(b[4] | (b[5] << 8));
    g.data3 = static_cast<uint16_t>(b[6] | (b[7] << 8));
    for (int i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
    return g;
}

}  // namespace host
