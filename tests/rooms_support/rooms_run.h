// The casino game with the rooms a player walks first, run in a test: the program's own
// start-up and main loop on the null back end, with the data set the build makes, the
// casino's room factory and the rooms' registration. A function of the test runs at the
// start of every pass (after the pass's room change), sees which room the game is in and
// for how many passes it has been, and acts as a player would: clicks, keys, pictures.
//
// Every pass renders a sixtieth of a second of the audio output and waits for the sound
// workers, so that sounds end and cue their scripts in step with the game clock. The
// scene's random numbers are seeded afresh (7, unless the run says otherwise) at every
// room change, so that a room's figures and chances are the same on every run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/nullbackend.h"

class Casino;
class qorRoom;

namespace roomstest {

struct GameRun {
    // Settings written before the start (beside the archives' paths); the movie's path
    // is the data set's unless given here.
    std::vector<std::pair<std::string, std::string>> settings;
    // The room the game starts in (the intro, unless set).
    int32_t startRoom = 100;
    // The hotel room's count in the possessions before the start (0: as a new player).
    int32_t hotelRoomCount = 0;
    // The seed of the scene's random numbers at every room change (below 0: not
    // seeded again, as in the game).
    int32_t roomSeed = 7;
    // Called at every pass.
    std::function<void(GameRun&)> atPass;
    int32_t maxPasses = 30000;

    // Filled while it runs.
    int32_t pass = 0;            // from 1
    int32_t roomPass = 0;        // passes in the current room, from 1
    int32_t room = -1;           // the current room's number
    std::vector<int32_t> rooms;  // entered, in order
    bool timedOut = false;

    // Runs the game to its end; its exit code (-1: no null back end).
    int Go();
    // Ends the game after this pass.
    void Quit();
};

// The game object and its current room while a run goes on.
Casino* Game();
qorRoom* Room();

// Input as the window system sends it: the pointer to a place, a click there, a key.
void MoveTo(int32_t x, int32_t y);
void Click(int32_t x, int32_t y);
void Key(int32_t virtualKey);

// The frame presented last.
host::null::Frame Frame();
// Compares the frame presented last with the golden picture of the name.
bool MatchesGolden(const std::string& name);

// The data set's folder.
std::string DataFolder();

}  // namespace roomstest
