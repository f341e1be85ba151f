// The craps messages: their bytes and the checks on a received roll.
#include <gtest/gtest.h>

#include <vector>

#include "tablegames/craps/crapsmsgs.h"

using namespace craps;

TEST(CrapsMessages, Bytes) {
    // Both dice share one byte as die 1 times ten plus die 2, so 4-3 becomes 43, which is 0x2B.
    // The point 6 has the byte after it.
    const auto roll = MakeRollMsg({4, 3, 6, 0});
    EXPECT_EQ(std::vector<unsigned char>(roll.begin(), roll.end()),
              (std::vector<unsigned char>{0x71, 0x17, 0, 0, 0x2B, 6, 0, 0}));
    const auto ready = MakeTypeMsg(kReadyMsg);
    EXPECT_EQ(std::vector<unsigned char>(ready.begin(), ready.end()),
              (std::vector<unsigned char>{0x70, 0x17, 0, 0}));
    EXPECT_EQ(MakeTypeMsg(kJoinMsg)[0], 0x72);
}

TEST(CrapsMessages, ReadsOnlyAWholeRollInRange) {
    struct Case {
        std::vector<unsigned char> bytes;
        bool read;
    };
    // Each decimal digit of the dice byte must be 1 to 6, so being within 11 to 66 is not enough:
    // 17 lies in that range but has a second die of 7. The point must be 0 or a box number, and
    // the length exactly eight bytes.
    const Case cases[] = {
        {{0x71, 0x17, 0, 0, 43, 6, 0, 0}, true},
        {{0x71, 0x17, 0, 0, 11, 0, 0, 0}, true},   // 1-1, no point
        {{0x71, 0x17, 0, 0, 66, 10, 0, 0}, true},  // 6-6 on the 10
        {{0x71, 0x17, 0, 0, 66, 10, 0, 7}, true},  // the padding is not read
        {{0x71, 0x17, 0, 0, 7, 0, 0, 0}, false},   // die 1 of 0
        {{0x71, 0x17, 0, 0, 70, 0, 0, 0}, false},  // 7-0
        {{0x71, 0x17, 0, 0, 17, 0, 0, 0}, false},  // die 2 of 7
        {{0x71, 0x17, 0, 0, 77, 0, 0, 0}, false},
        {{0x71, 0x17, 0, 0, 255, 0, 0, 0}, false},
        {{0x71, 0x17, 0, 0, 43, 7, 0, 0}, false},  // 7 is no point
        {{0x71, 0x17, 0, 0, 43, 3, 0, 0}, false},
        {{0x71, 0x17, 0, 0, 43, 6, 0}, false},        // short
        {{0x71, 0x17, 0, 0, 43, 6, 0, 0, 0}, false},  // long
        {{0x70, 0x17, 0, 0, 43, 6, 0, 0}, false},     // another type
    };
    for (const Case& c : cases) {
        NetMsg message(2, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()),
                       NetOrigin::Network);
        // No die shows 0, so a die 1 that is still 0 after a refusal proves it was not written.
        Roll roll{0, 0, -1, -1};
        EXPECT_EQ(ReadRollMsg(message, roll), c.read) << static_cast<int>(c.bytes[4]);
        if (c.read) {
            // Packs the dice again to compare them with the byte sent: 4 and 3 give 43.
            EXPECT_EQ(roll.die1 * 10 + roll.die2, c.bytes[4]);
            EXPECT_EQ(roll.point, c.bytes[5]);
        } else {
            EXPECT_EQ(roll.die1, 0);
        }
    }
}
