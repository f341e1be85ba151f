// The roulette messages: their bytes and the checks on a received result.
#include <gtest/gtest.h>

#include <vector>

#include "tablegames/roulette/roulettemsgs.h"

using namespace roulette;

// Compares whole messages byte by byte, which pins the layout both ends must share: a four-byte
// type, low byte first (0xE8 0x03 is 1000), then for a result a second such word, so 37 becomes
// 0x25 0 0 0.
TEST(RouletteMessages, Bytes) {
    const auto result = MakeResultMsg(37);
    EXPECT_EQ(std::vector<unsigned char>(result.begin(), result.end()),
              (std::vector<unsigned char>{0xE8, 0x03, 0, 0, 0x25, 0, 0, 0}));
    const auto ready = MakeTypeMsg(kReadyMsg);
    EXPECT_EQ(std::vector<unsigned char>(ready.begin(), ready.end()),
              (std::vector<unsigned char>{0xE9, 0x03, 0, 0}));
    // Only the low byte is compared here, enough to tell this type from the 0xE8 and 0xE9 above.
    const auto hello = MakeTypeMsg(kHelloMsg);
    EXPECT_EQ(hello[0], 0xEA);
}

// A message is read when its type word is 1000, it has at least eight bytes and its result lies in
// 0 to 37.
TEST(RouletteMessages, ReadsOnlyAWholeResultInRange) {
    struct Case {
        std::vector<unsigned char> bytes;
        bool read;
        int32_t result;
    };
    const Case cases[] = {
        {{0xE8, 0x03, 0, 0, 17, 0, 0, 0}, true, 17},
        {{0xE8, 0x03, 0, 0, 0, 0, 0, 0}, true, 0},
        {{0xE8, 0x03, 0, 0, 37, 0, 0, 0}, true, 37},
        {{0xE8, 0x03, 0, 0, 37, 0, 0, 0, 9}, true, 37},  // longer: the result is read
        {{0xE8, 0x03, 0, 0, 38, 0, 0, 0}, false, -1},
        {{0xE8, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, false, -1},  // -1
        {{0xE8, 0x03, 0, 0, 5, 1, 0, 0}, false, -1},              // 261: only the whole word counts
        {{0xE8, 0x03, 0, 0, 5, 0, 0}, false, -1},                 // short
        {{0xE8, 0x03}, false, -1},
        {{0xE9, 0x03, 0, 0, 5, 0, 0, 0}, false, -1},  // another type
    };
    for (const Case& c : cases) {
        NetMsg message(1, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()),
                       NetOrigin::Network);
        // Starts at -1, the value refused cases expect, so storing 38 or 261 before refusing it
        // would fail.
        int32_t result = -1;
        EXPECT_EQ(ReadResultMsg(message, result), c.read) << c.bytes.size();
        EXPECT_EQ(result, c.result);
    }
}
