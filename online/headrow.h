// The row of talking heads of a head room (netHeadRoom), as on-line play sees it. The
// world's head classes (the single-player heads of the computer characters and the
// multi-player heads of the session's players) implement it, and the world registers
// the maker at program start (SetHeadRowMaker); without a maker a head room has no
// heads and works on without them.
#pragma once
#include <cstdint>

class netHeadRoom;

class HeadRow {
public:
    virtual ~HeadRow() = default;

    // Made, initialised, shown and put at a priority by the head room.
    virtual void Init() = 0;
    virtual void Show() = 0;
    virtual void SetPriority(int32_t priority) = 0;

    // The multi-player row's players: the head slot showing a player (-1 none), showing a
    // player's head with a persona (0 to 9), taking it away (nothing when not shown),
    // and the money on a shown head.
    virtual int32_t FindShownPlayer(int32_t player) = 0;
    virtual void ShowPlayer(int32_t player, int32_t persona) = 0;
    virtual void RemovePlayer(int32_t player) = 0;
    virtual void SetPlayerMoney(int32_t player, double amount) = 0;
};

// Makes the single-player row (multiPlayer false) or the multi-player row of a room.
using HeadRowMaker = HeadRow* (*)(bool multiPlayer, netHeadRoom& room);
void SetHeadRowMaker(HeadRowMaker maker);
HeadRowMaker CurrentHeadRowMaker();
