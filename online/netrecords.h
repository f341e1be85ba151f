// The game message records of on-line play shared by several rooms: their layouts
// (little-endian, packed, as every peer sends them) and their checked readers. A reader
// answers false, and leaves its record untouched, for a message of another type, one
// too short for the layout, or one whose values no peer sends (a cash that is not a
// finite amount of at least 0, a gift that is not a finite amount above 0). Values a
// room could not use are brought into range: a persona outside 0..9 is persona 0, a
// position outside the 640 x 480 window is moved to its edge, a chat text is cut at
// its first zero byte and at kMaxChatText characters.
//
// | type | bytes | layout                                                  |
// |------|-------|---------------------------------------------------------|
// | 5    | 7 + L | 32-bit 5, 16-bit L (text + its zero), 8-bit private, text |
// | 6    | 16    | 32-bit 6, 8-bit persona, 3 unused, double cash          |
// | 7    | 16    | 32-bit 7, 4 unused, double cash                         |
// | 8    | 16    | 32-bit 8, 4 unused (0), double amount                   |
// | 7000 | 4     | 32-bit 7000                                             |
// | 7001 | 24    | 32-bit 7001, 8-bit persona, 3 unused, 32-bit x, 32-bit y, double cash |
// | 7002 | 16    | 32-bit 7002, 32-bit x, 32-bit y, 32-bit player          |
//
// Unused bytes are written as 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/netmsg.h"

namespace netrec {

constexpr int32_t kChat = 5;
constexpr int32_t kHead = 6;
constexpr int32_t kBankroll = 7;
constexpr int32_t kGift = 8;
constexpr int32_t kHello = 7000;
constexpr int32_t kPersona = 7001;
constexpr int32_t kMove = 7002;

constexpr uint32_t kChatHeaderSize = 7;
constexpr uint32_t kHeadSize = 16;
constexpr uint32_t kBankrollSize = 16;
constexpr uint32_t kGiftSize = 16;
constexpr uint32_t kHelloSize = 4;
constexpr uint32_t kPersonaSize = 24;
constexpr uint32_t kMoveSize = 16;

constexpr int32_t kPersonaCount = 10;
constexpr size_t kMaxChatText = 255;
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

using Bytes = std::vector<uint8_t>;

struct Chat {
    std::string text;
    bool isPrivate = false;
};
struct Head {
    int32_t persona = 0;
    double cash = 0.0;
};
struct Persona {
    int32_t persona = 0;
    int32_t x = 0;
    int32_t y = 0;
    double cash = 0.0;
};
struct Move {
    int32_t x = 0;
    int32_t y = 0;
    int32_t player = -1;
};

// The message's type, or 0 when it is shorter than its type.
int32_t TypeOf(const NetMsg& message);

Bytes MakeChat(const std::string& text, bool isPrivate);
Bytes MakeHead(int32_t persona, double cash);
Bytes MakeBankroll(double cash);
Bytes MakeGift(double amount);
Bytes MakeHello();
Bytes MakePersona(int32_t persona, int32_t x, int32_t y, double cash);
Bytes MakeMove(int32_t x, int32_t y, int32_t player);

bool ReadChat(const NetMsg& message, Chat& out);
bool ReadHead(const NetMsg& message, Head& out);
bool ReadBankroll(const NetMsg& message, double& cash);
bool ReadGift(const NetMsg& message, double& amount);
bool ReadHello(const NetMsg& message);
bool ReadPersona(const NetMsg& message, Persona& out);
bool ReadMove(const NetMsg& message, Move& out);

// A cash amount a peer may send: finite and at least 0.
bool IsCash(double amount);
int32_t ClampPersona(int32_t persona);

}  // namespace netrec
