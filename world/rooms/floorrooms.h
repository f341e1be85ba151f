// The casino floor between the entrance and the game rooms: nineteen picture rooms. For
// each game an inner room, where the player picks a table or a machine (its limits go
// to the game room as the exit parameters of the click), and outer rooms that lead round
// the floor and through their doors to the bars, restaurants, shops and shows. Each is
// built from its rows in world/rooms/layout.inc: exits, hot spots, ambient figures;
// some add sketches with some chance, and the outer rooms the walking figure.
#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"

struct TableLimits {
    int32_t tournament = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t entry = 0;  // a tournament's entry amount
};
// Reads a table string "%d %d %d %d" (tournament flag, minimum, maximum, entry); fewer
// than four numbers leave the rest 0.
TableLimits ReadTableString(const char* text);
// The table strings of blackjack (room 451) and poker (401), tables 0 to 5.
const char* BlackjackTableString(int32_t table);
const char* PokerTableString(int32_t table);
// The slot machines' coins in cents, by room (701, 711, 721) and machine.
int32_t MachineCoin(int32_t room, int32_t machine);
// The slot room a coin leads to: 700 for 25, 710 for 100, 720 for any other.
int32_t SlotRoomOf(int32_t coin);
// What a hot spot of an inner room hands on: its exit room, parameters and tooltip.
struct HotSpotExit {
    int32_t room = 0;
    int32_t params[4] = {0, 0, 0, 0};
    std::string tooltip;
};
HotSpotExit InnerSpotExit(int32_t room, int32_t spot);
// The door of an outer room and where it leads (0: none).
int32_t DoorTarget(int32_t room);
// The walking figure's slot of an outer room (-1: he does not pass there).
int32_t WalkerSlot(int32_t room);

class FloorRoom : public qorRoom {
public:
    explicit FloorRoom(int32_t number);
    // Rooms 502 and 601 stop their own sound; 601 also the game's voice.
    ~FloorRoom() override;
    void Init() override;

    int32_t Number() const { return number_; }
    qorSound& OwnSound() { return own_; }

private:
    void MakeSpots();
    void MakeDoor();
    void MakeFigures(size_t from, size_t to);
    void MakeSketches();

    int32_t number_;
    qorSound own_;
};

// The rooms by their class names.
#define FLOOR_ROOM(name, number)      \
    class name : public FloorRoom {   \
    public:                           \
        name() : FloorRoom(number) {} \
    };
FLOOR_ROOM(RoomInnerPoker, 401)
FLOOR_ROOM(RoomOuterPoker1, 402)
FLOOR_ROOM(RoomOuterPoker2, 403)
FLOOR_ROOM(RoomInnerBlackjack, 451)
FLOOR_ROOM(RoomOuterBlackjack1, 452)
FLOOR_ROOM(RoomOuterBlackjack2, 453)
FLOOR_ROOM(RoomInnerCraps, 501)
FLOOR_ROOM(RoomOuterCraps, 502)
FLOOR_ROOM(RoomInnerRoulette, 551)
FLOOR_ROOM(RoomOuterRoulette, 552)
FLOOR_ROOM(RoomInnerWOF, 601)
FLOOR_ROOM(RoomOuterWOF1, 602)
FLOOR_ROOM(RoomOuterWOF2, 603)
FLOOR_ROOM(RoomOuterWOF3, 604)
FLOOR_ROOM(RoomInnerSlots1, 701)
FLOOR_ROOM(RoomOuterSlots1, 702)
FLOOR_ROOM(RoomInnerSlots2, 711)
FLOOR_ROOM(RoomInnerSlots3, 721)
FLOOR_ROOM(RoomOuterSlots3, 722)
#undef FLOOR_ROOM

// The floor rooms' numbers and pictures.
struct FloorRoomRow {
    int32_t number;
    int32_t picture;
};
constexpr FloorRoomRow kFloorRooms[19] = {
    {401, 3104}, {402, 3205}, {403, 3204}, {451, 3107}, {452, 3213}, {453, 3212}, {501, 3103},
    {502, 3203}, {551, 3106}, {552, 3211}, {601, 3105}, {602, 3209}, {603, 3208}, {604, 3207},
    {701, 3102}, {702, 3202}, {711, 3101}, {721, 3108}, {722, 3214},
};
// Makes the floor room of a number (null for another number).
qorRoom* MakeFloorRoom(int32_t number);
