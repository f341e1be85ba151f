/*
 * Holds the fixed room table and, beside it, an array of maker functions that uses the same
 * indices. A linear search turns a room number into an index, which then reads the row or stores
 * and fetches the maker. The rows are constant; only the makers change, through RegisterRoomMaker.
 */
#include "world/roomtable.h"

namespace {

// clang-format off
constexpr std::array<RoomRow, kRoomRows> kRows = {{
    // number, class,                argument, help, music, minimum, coin
    {100,   "RoomIntro",              -1, 292, false, 0, 0},
    {101,   "RoomCEntrance",          -1, 241, false, 0, 0},
    {150,   "CasinoMap",              -1, 241, true,  0, 0},
    {160,   "RoomCredits",            -1, 198, false, 0, 0},
    {200,   "RoomVelko",              -1, 164, false, 0, 0},
    {210,   "RoomPersonaPicker",      -1, 164, false, 0, 0},
    {211,   "RoomMirror",             -1, 164, false, 0, 0},
    {212,   "RoomHotelChat",          -1, 125, false, 0, 0},
    {335,   "RoomCashier",             0, 157, true,  0, 0},
    {340,   "RoomElevator",           -1, 241, true,  0, 0},
    {350,   "BigBarOrRestaurant",      2, 166, false, 1, 0},
    {351,   "BigBarOrRestaurant",      3, 163, false, 75001, 0},
    {352,   "RoomRestaurant",         -1, 159, true,  1500001, 0},
    {360,   "BigBarOrRestaurant",      0, 162, false, 1, 0},
    {361,   "BigBarOrRestaurant",      1, 161, false, 50001, 0},
    {362,   "RoomBar",                -1, 429, true,  1000001, 0},
    {370,   "RoomGiftShop",           -1, 174, true,  0, 0},
    {380,   "RoomFrontDesk",          -1, 171, true,  0, 0},
    {390,   "RoomChapel",             -1, 172, true,  0, 0},
    {400,   "RoomPoker",              -1, 177, true,  0, 0},
    {401,   "RoomInnerPoker",         -1, 241, true,  0, 0},
    {402,   "RoomOuterPoker1",        -1, 241, true,  0, 0},
    {403,   "RoomOuterPoker2",        -1, 241, true,  0, 0},
    {450,   "RoomBJ",                 -1,  86, false, 0, 0},
    {451,   "RoomInnerBlackjack",     -1, 241, true,  0, 0},
    {452,   "RoomOuterBlackjack1",    -1, 241, true,  0, 0},
    {453,   "RoomOuterBlackjack2",    -1, 241, true,  0, 0},
    {500,   "RoomCraps",              -1, 178, false, 0, 0},
    {501,   "RoomInnerCraps",         -1, 241, true,  0, 0},
    {502,   "RoomOuterCraps",         -1, 241, true,  0, 0},
    {550,   "RoomRoulette",           -1, 175, true,  0, 0},
    {551,   "RoomInnerRoulette",      -1, 241, true,  0, 0},
    {552,   "RoomOuterRoulette",      -1, 241, true,  0, 0},
    {600,   "RoomWOF",                -1, 169, true,  0, 0},
    {601,   "RoomInnerWOF",           -1, 241, true,  0, 0},
    {602,   "RoomOuterWOF1",          -1, 241, false, 0, 0},
    {603,   "RoomOuterWOF2",          -1, 241, false, 0, 0},
    {604,   "RoomOuterWOF3",          -1, 241, false, 0, 0},
    {650,   "RoomCashier",             1, 157, true,  0, 0},
    {700,   "RoomSlots",              -1, 442, false, 0, 25},
    {701,   "RoomInnerSlots1",        -1, 241, true,  0, 0},
    {702,   "RoomOuterSlots1",        -1, 241, true,  0, 0},
    {710,   "RoomSlots",              -1, 441, false, 0, 100},
    {711,   "RoomInnerSlots2",        -1, 241, true,  0, 0},
    {720,   "RoomSlots",              -1, 443, false, 0, 500},
    {721,   "RoomInnerSlots3",        -1, 241, true,  0, 0},
    {722,   "RoomOuterSlots3",        -1, 241, true,  0, 0},
    {800,   "RoomWhat",               -1, 173, true,  0, 0},
    {810,   "RoomPickupMaster",       -1, 170, true,  0, 0},
    {820,   "RoomPickupMaster",       -1, 170, true,  0, 0},
    {830,   "RoomComedyClub",         -1, 168, true,  0, 0},
    {832,   "RaunchyDome",            -1, 413, false, 0, 0},
    {900,   "RoomAbout",              -1, 221, false, 0, 0},
    {9999,  "RoomLobby",              -1, 165, false, 0, 0},
    {10000, "RoomZolkCrashed",        -1, 157, false, 0, 0},
    {10001, "RoomKickedOut",          -1, 157, false, 0, 0},
}};
// clang-format on

std::array<RoomMaker, kRoomRows>& Makers() {
    // Being local to the function, the array is built on first use, so makers can be registered
    // from static initialisers in other source files whatever order those run in. The empty braces
    // start each entry as null.
    static std::array<RoomMaker, kRoomRows> makers{};
    return makers;
}

// Room numbers have gaps, so they cannot serve as indices themselves: 210, for example, gives 5.
// The result fits both kRows and Makers().
int32_t IndexOf(int32_t number) {
    for (int32_t i = 0; i < kRoomRows; ++i)
        if (kRows[i].number == number) return i;
    return -1;
}

}  // namespace

// A new row also needs kRoomRows raised. Too small a constant does not compile, but too large a
// one leaves zeroed rows at the end, which a search for room 0 would then find.
const std::array<RoomRow, kRoomRows>& RoomRows() { return kRows; }

const RoomRow* FindRoomRow(int32_t number) {
    const int32_t i = IndexOf(number);
    // Points into the constant table, so it stays valid for the whole run and must not be freed.
    return i < 0 ? nullptr : &kRows[i];
}

// Registration goes by number, not by class: rooms 700, 710 and 720 share a class name, yet each
// needs its own call. Passing null empties the entry again.
bool RegisterRoomMaker(int32_t number, RoomMaker maker) {
    const int32_t i = IndexOf(number);
    if (i < 0) return false;
    Makers()[i] = maker;
    return true;
}

// Null means either an unknown number or a known room with no maker yet; FindRoomRow tells the two
// apart.
RoomMaker FindRoomMaker(int32_t number) {
    const int32_t i = IndexOf(number);
    return i < 0 ? nullptr : Makers()[i];
}
