// The room factory: for each of the 56 room numbers the class and argument made, the help
// context, whether the casino music starts and the entry minimum; the slot rooms' coin as
// the table minimum; a number without a row makes the map; a row without a maker yet
// goes on to the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "tests/world_core/world_fixture.h"
#include "world/casinomap.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace worldtest {
namespace {

// A copy of what the maker was given, taken at that moment, because rooms made later can change
// the first room parameter.
struct Made {
    int32_t number;
    std::string className;
    int32_t argument;
    int32_t tableMinimum;  // the first room parameter when the room was made
};
// The makers are registered as plain functions and carry no state of their own, so the record is a
// global. SetUp empties it for each test.
std::vector<Made> g_made;

// A room without a picture, whose number stays -1; the tests tell it from a map by that. It ends
// the busy state in Init because no opening script does so.
class RecordedRoom : public qorRoom {
public:
    void Init() override {
        qorRoom::Init();
        if (qorGame* game = qorGame::Instance()) game->EndBusy();
    }
};

// Reads the room parameter while the room is being made, so a slot room's coin has to be set
// before its maker is called to be seen here.
qorRoom* RecordingMaker(const RoomRow& row) {
    g_made.push_back({row.number, row.className, row.argument, qorGame::Instance()->roomParams[0]});
    return new RecordedRoom();
}

// The rooms as the casino has them: number, class, argument, help context, casino music,
// entry minimum.
struct Expected {
    int32_t number;
    const char* className;
    // Tells apart rooms that share a class: RoomCashier gets 0 as room 335 and 1 as room 650.
    int32_t argument;
    uint32_t help;
    bool music;
    // The least cash that is let in, so 75001 means more than 75,000 in whole dollars; 0 is no
    // minimum.
    double minimum;
};
// clang-format off
const Expected kExpected[] = {
    {100, "RoomIntro", -1, 292, false, 0},          {101, "RoomCEntrance", -1, 241, false, 0},
    {150, "CasinoMap", -1, 241, true, 0},           {160, "RoomCredits", -1, 198, false, 0},
    {200, "RoomVelko", -1, 164, false, 0},          {210, "RoomPersonaPicker", -1, 164, false, 0},
    {211, "RoomMirror", -1, 164, false, 0},         {212, "RoomHotelChat", -1, 125, false, 0},
    {335, "RoomCashier", 0, 157, true, 0},          {340, "RoomElevator", -1, 241, true, 0},
    {350, "BigBarOrRestaurant", 2, 166, false, 1},  {351, "BigBarOrRestaurant", 3, 163, false, 75001},
    {352, "RoomRestaurant", -1, 159, true, 1500001}, {360, "BigBarOrRestaurant", 0, 162, false, 1},
    {361, "BigBarOrRestaurant", 1, 161, false, 50001}, {362, "RoomBar", -1, 429, true, 1000001},
    {370, "RoomGiftShop", -1, 174, true, 0},        {380, "RoomFrontDesk", -1, 171, true, 0},
    {390, "RoomChapel", -1, 172, true, 0},          {400, "RoomPoker", -1, 177, true, 0},
    {401, "RoomInnerPoker", -1, 241, true, 0},      {402, "RoomOuterPoker1", -1, 241, true, 0},
    {403, "RoomOuterPoker2", -1, 241, true, 0},     {450, "RoomBJ", -1, 86, false, 0},
    {451, "RoomInnerBlackjack", -1, 241, true, 0},  {452, "RoomOuterBlackjack1", -1, 241, true, 0},
    {453, "RoomOuterBlackjack2", -1, 241, true, 0}, {500, "RoomCraps", -1, 178, false, 0},
    {501, "RoomInnerCraps", -1, 241, true, 0},      {502, "RoomOuterCraps", -1, 241, true, 0},
    {550, "RoomRoulette", -1, 175, true, 0},        {551, "RoomInnerRoulette", -1, 241, true, 0},
    {552, "RoomOuterRoulette", -1, 241, true, 0},   {600, "RoomWOF", -1, 169, true, 0},
    {601, "RoomInnerWOF", -1, 241, true, 0},        {602, "RoomOuterWOF1", -1, 241, false, 0},
    {603, "RoomOuterWOF2", -1, 241, false, 0},      {604, "RoomOuterWOF3", -1, 241, false, 0},
    {650, "RoomCashier", 1, 157, true, 0},          {700, "RoomSlots", -1, 442, false, 0},
    {701, "RoomInnerSlots1", -1, 241, true, 0},     {702, "RoomOuterSlots1", -1, 241, true, 0},
    {710, "RoomSlots", -1, 441, false, 0},          {711, "RoomInnerSlots2", -1, 241, true, 0},
    {720, "RoomSlots", -1, 443, false, 0},          {721, "RoomInnerSlots3", -1, 241, true, 0},
    {722, "RoomOuterSlots3", -1, 241, true, 0},     {800, "RoomWhat", -1, 173, true, 0},
    {810, "RoomPickupMaster", -1, 170, true, 0},    {820, "RoomPickupMaster", -1, 170, true, 0},
    {830, "RoomComedyClub", -1, 168, true, 0},      {832, "RaunchyDome", -1, 413, false, 0},
    {900, "RoomAbout", -1, 221, false, 0},          {9999, "RoomLobby", -1, 165, false, 0},
    {10000, "RoomZolkCrashed", -1, 157, false, 0},  {10001, "RoomKickedOut", -1, 157, false, 0},
};
// clang-format on

class WorldFactory : public WorldTest {
protected:
    // The maker table outlives a test, so the entries are saved here in row order before a test
    // replaces any of them.
    void SetUp() override {
        WorldTest::SetUp();
        for (const RoomRow& row : RoomRows()) saved_.push_back(FindRoomMaker(row.number));
        g_made.clear();
    }
    void TearDown() override {
        // Saved makers are matched to rows by position, which relies on RoomRows keeping its order
        // during the test. Makers that were null go back as null.
        for (size_t i = 0; i < saved_.size(); ++i)
            RegisterRoomMaker(RoomRows()[i].number, saved_[i]);
        WorldTest::TearDown();
    }
    // Goes to the room with the music stopped first; whether the casino music plays after.
    bool GoFromSilence(int32_t number) {
        // Without the stop, music still playing from the room before would count as started by the
        // new one. The number is compared as well, so another piece of music does not pass for the
        // casino's.
        game->musicSound->Stop(false);
        game->pendingRoom = number;
        Pass();
        return game->musicSound->IsPlaying() && game->musicSound->Number() == kCasinoMusic;
    }

    std::vector<RoomMaker> saved_;
};

// Visits each room in turn and compares what the factory passed to the maker and what it set in
// the game. The equal table sizes at the start make sure that no row is left out when one is
// added.
TEST_F(WorldFactory, EveryNumberMakesItsClassWithItsHelpContextMusicAndEntryMinimum) {
    ASSERT_EQ(RoomRows().size(), std::size(kExpected));
    // The map is entered before the recording makers are registered, so this first room is not
    // recorded and the final count can equal the number of rows.
    StartIn(kRoomMap);
    for (const RoomRow& row : RoomRows()) RegisterRoomMaker(row.number, &RecordingMaker);
    for (const Expected& e : kExpected) {
        const bool music = GoFromSilence(e.number);
        ASSERT_FALSE(g_made.empty());
        EXPECT_EQ(g_made.back().number, e.number);
        EXPECT_EQ(g_made.back().className, e.className) << e.number;
        EXPECT_EQ(g_made.back().argument, e.argument) << e.number;
        EXPECT_EQ(game->helpContext, e.help) << e.number;
        EXPECT_EQ(music, e.music) << e.number;
        EXPECT_EQ(EntryMinimum(e.number), e.minimum) << e.number;
        EXPECT_EQ(game->currentRoomNumber, e.number);
        EXPECT_EQ(game->Room()->PicNumber(), -1) << e.number;  // the maker's room, not a map
    }
    // One record for each row shows that no visit made its room twice.
    EXPECT_EQ(g_made.size(), std::size(kExpected));
}

// The order of the cases matters, because each one starts from the value the last one left. Room
// 710 sets 100 and room 450 then still sees 100; 700 and 720 set 25 and 500, and 450 keeps the
// 500.
TEST_F(WorldFactory, TheSlotRoomsSetTheirCoinAsTheTableMinimumWhichLaterRoomsKeep) {
    for (int32_t n : {450, 700, 710, 720}) RegisterRoomMaker(n, &RecordingMaker);
    StartIn(450);
    EXPECT_EQ(g_made.back().tableMinimum, 5);  // the game's own first value
    const struct {
        int32_t room, minimum;
    } cases[] = {{710, 100}, {450, 100}, {700, 25}, {720, 500}, {450, 500}};
    for (const auto& c : cases) {
        game->pendingRoom = c.room;
        Pass();
        EXPECT_EQ(g_made.back().tableMinimum, c.minimum) << c.room;
    }
}

// Room 150 and an unknown number make the same class but differ around it: the map's own row gives
// help context 241 and music, while 123 gives 157 and silence. The current room number stays 123
// and is not changed to the map's.
TEST_F(WorldFactory, ANumberWithoutARowMakesTheMapWithTheDefaultHelpAndNoMusic) {
    StartIn(kRoomMap);
    EXPECT_NE(dynamic_cast<CasinoMap*>(game->Room()), nullptr);
    EXPECT_EQ(game->helpContext, 241u);
    // Shows that the music was playing before, so the silence after the next move comes from that
    // move.
    EXPECT_TRUE(game->musicSound->IsPlaying());
    EXPECT_FALSE(GoFromSilence(123));
    EXPECT_NE(dynamic_cast<CasinoMap*>(game->Room()), nullptr);
    EXPECT_EQ(game->helpContext, 157u);
    EXPECT_EQ(game->currentRoomNumber, 123);
}

// The way to the map takes two passes. The first stands in room 101 with something that is not a
// map and is not busy; the second makes the change, which leaves 101 as the previous room.
TEST_F(WorldFactory, ARowWithoutAMakerSaysSoAndGoesOnToTheMap) {
    // Clears whatever maker the row may have, so the test does not depend on which rooms are
    // registered. TearDown puts it back.
    RegisterRoomMaker(101, nullptr);
    StartIn(kRoomMap);
    testing::internal::CaptureStderr();
    game->pendingRoom = 101;
    Pass();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("room 101 (RoomCEntrance) is not built yet; going to the map"),
              std::string::npos)
        << said;
    EXPECT_EQ(game->currentRoomNumber, 101);
    EXPECT_EQ(dynamic_cast<CasinoMap*>(game->Room()), nullptr);
    EXPECT_FALSE(game->IsBusy());
    Pass();
    EXPECT_EQ(game->currentRoomNumber, kRoomMap);
    EXPECT_EQ(game->previousRoom, 101);
    EXPECT_NE(dynamic_cast<CasinoMap*>(game->Room()), nullptr);
}

// Registering returns whether the number has a row. A refused number is not stored, so looking it
// up still gives null.
TEST_F(WorldFactory, OnlyRowsOfTheTableTakeAMaker) {
    EXPECT_FALSE(RegisterRoomMaker(123, &RecordingMaker));
    EXPECT_EQ(FindRoomMaker(123), nullptr);
    EXPECT_TRUE(RegisterRoomMaker(450, &RecordingMaker));
    EXPECT_EQ(FindRoomMaker(450), &RecordingMaker);
}

}  // namespace
}  // namespace worldtest
