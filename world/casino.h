// The casino's game object: the one game object of the program. It adds to the engine's
// game object the name shown for the local player in table results and the room
// factory, which makes every room by number from the room table (world/roomtable.h),
// gives it its help context and the casino music, and, while the game is on line,
// reloads the possessions and then the cash at every change of room.
#pragma once
#include <cstdint>

#include "engine/scene/game.h"

struct RoomRow;

class Casino : public qorGame {
public:
    // The display name "You"; the right-click handler.
    Casino();
    ~Casino() override;

    // Loads the cash from its store, then makes the possessions and loads them.
    void Init() override;
    // The room factory: the base deletes the old room; then the casino music for the
    // rooms that have it, on line the possessions and the cash again, the help context
    // (157, then the room's), the slot rooms' coin as the table minimum, the room made by
    // its maker, stored and initialised. A number without a row makes the casino map.
    void NewRoom(int32_t roomNumber) override;

    // The cash saved where it belongs now (after a gift of on-line play).
    void SaveCash(bool retry) override;

    static Casino* Instance();

    // Shown for the local player in table results (at most 27 characters).
    char displayName[28] = {};

protected:
    // The possessions and the cash in their local stores: saved before going on line,
    // loaded again after.
    void SaveLocalState() override;
    void LoadLocalState() override;
};

// Makes the casino's game object (the application's game maker).
AppGame* MakeCasino();
// Sets up the casino at program start: the world's own room makers, the head rows of
// on-line play's head rooms and the help opener of the game window. Called from the
// program's entry.
void RegisterCasino();
