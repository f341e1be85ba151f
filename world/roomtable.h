// The rooms of the casino by number: one constant table of 56 rows, each with the
// room's class, the argument its maker takes, its help context, whether the factory
// starts the casino music for it, the entry minimum of the bars and restaurants and,
// for the slot rooms, the coin value set as the table minimum before the room is made.
// Rooms are made by the maker registered for their number (the areas register theirs
// at program start); a number that is not in the table makes the casino map.
#pragma once
#include <array>
#include <cstdint>

class qorRoom;
struct RoomRow;

constexpr int32_t kRoomRows = 56;
// The casino music the factory starts, and how.
constexpr int32_t kCasinoMusic = 30001;
constexpr int32_t kCasinoMusicPriority = 32000;
// The help context of a number the table does not hold (and the factory's first choice).
constexpr uint32_t kDefaultHelpContext = 157;

// Makes a room of a row (not yet initialised).
using RoomMaker = qorRoom* (*)(const RoomRow& row);

struct RoomRow {
    int32_t number;
    const char* className;
    int32_t argument;  // the constructor's argument (the cashier's 0 or 1, the bars' kind); -1 none
    uint32_t helpContext;
    bool casinoMusic;
    double entryMinimum;  // the cash a player needs to enter (0: none)
    int32_t coinValue;    // slot rooms: the table minimum set before the room is made (0: none)
};

const std::array<RoomRow, kRoomRows>& RoomRows();
// The row of a number, or null.
const RoomRow* FindRoomRow(int32_t number);

// Registers the maker of a table room (an earlier one is replaced); false for a number
// the table does not hold.
bool RegisterRoomMaker(int32_t number, RoomMaker maker);
// The maker registered for a number (null: none yet).
RoomMaker FindRoomMaker(int32_t number);
