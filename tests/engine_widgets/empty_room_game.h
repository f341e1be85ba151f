// A game object whose first room is an empty black room outside the intro (the casino's
// rooms come with the casino), so that a quit request asks the quit question. The quit
// tests run the real application's start-up and main loop with it.
#pragma once
#include "engine/platform/bitmap.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"

class EmptyRoomGame : public qorGame {
public:
    EmptyRoomGame() { pendingRoom = kRoomMap; }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        if (number < 0) return;
        auto* room = new qorRoom();
        SetRoom(room);
        room->Init();
        // A black background in place of a room picture, so that a box that goes leaves
        // nothing behind.
        if (qorPlane* plane = room->RoomPlane()) plane->SetImage(new Bitmap(640, 480, 16));
        EndBusy();
    }
};
