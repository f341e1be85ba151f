/*
 * Ties room numbers to small functions that create the rooms, so that the room factory can build a
 * room from its table row. Most of them ignore the row; the cashier's passes on its argument and
 * the floor rooms' its number.
 */
#include "world/rooms/firstrooms.h"

#include "world/rooms/entrance.h"
#include "world/rooms/floorrooms.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/intro.h"
#include "world/rooms/mirror.h"
#include "world/rooms/picker.h"
#include "world/roomtable.h"

namespace {

qorRoom* MakeIntro(const RoomRow&) { return new RoomIntro(); }
qorRoom* MakeEntrance(const RoomRow&) { return new RoomCEntrance(); }
qorRoom* MakeHotelRoom(const RoomRow&) { return new RoomVelko(); }
qorRoom* MakePicker(const RoomRow&) { return new RoomPersonaPicker(); }
qorRoom* MakeMirror(const RoomRow&) { return new RoomMirror(); }
qorRoom* MakeCashier(const RoomRow& row) { return new RoomCashier(row.argument); }
qorRoom* MakeElevator(const RoomRow&) { return new RoomElevator(); }
// One maker serves all rows of kFloorRooms, so the row's number must pick the room; a number
// outside that table gives null.
qorRoom* MakeFloor(const RoomRow& row) { return MakeFloorRoom(row.number); }

}  // namespace

void RegisterFirstRooms() {
    RegisterRoomMaker(100, &MakeIntro);
    RegisterRoomMaker(101, &MakeEntrance);
    RegisterRoomMaker(kRoomHotel, &MakeHotelRoom);
    RegisterRoomMaker(kRoomCloset, &MakePicker);
    RegisterRoomMaker(kRoomMirror, &MakeMirror);
    RegisterRoomMaker(335, &MakeCashier);
    RegisterRoomMaker(650, &MakeCashier);
    RegisterRoomMaker(340, &MakeElevator);
    for (const FloorRoomRow& row : kFloorRooms) RegisterRoomMaker(row.number, &MakeFloor);
}
