// What the game programs of the multi-program tests share. Each says what it does on
// standard output, one line each ("E2E ...", Say and Fail). Those that play a table of
// the casino have the real start-up (GameMain) with the client library's binding, the
// casino and its first rooms, and a script that goes on line in the intro, waits there
// for the test service to start the members' game and plays the table that game is in;
// a step that takes longer than the program allows ends it with exit code 1.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"

namespace onlinegame {

// "E2E <line>" on standard output, at once.
inline void Say(const std::string& line) {
    std::printf("E2E %s\n", line.c_str());
    std::fflush(stdout);
}

// Says "E2E FAIL <why>" and ends the game with exit code 1.
inline void Fail(const std::string& why) {
    Say("FAIL " + why);
    if (VApplication* app = VApplication::Instance()) app->exitCode = 1;
    if (qorGame* game = qorGame::Instance()) game->Quit(true);
}

// The program's script. It times each step (the time in one room, or since the play last
// moved on there): one that takes longer than stepTicks fails ("timeout in room N").
class PlayScript : public qorScript {
public:
    explicit PlayScript(uint32_t stepTicks) : stepTicks_(stepTicks) {}
    void Doit() override;

protected:
    // Once on entering each room.
    virtual void Entered(qorGame& game, int32_t room) {}
    // Just before the game goes on line (the settings are read after the game is made).
    virtual void BeforeOnline() {}
    // One pass once on line; true when the play moved on (the step starts again).
    virtual bool Pass(qorGame& game, int32_t room) = 0;
    // Said after the room of a timeout.
    virtual std::string TimeoutDetail() const { return {}; }

    // Set once the program has played enough: from then on no step times out.
    bool done = false;

private:
    uint32_t stepTicks_;
    int32_t room_ = -1;
    uint32_t since_ = 0;
    bool online_ = false;
};

// The program's main: the on-line session's binding, the casino and its first rooms, then
// the table's rooms (registerRooms); the game starts in the intro with the script that
// makeScript makes.
int Run(const char* programName, int argc, char** argv, void (*registerRooms)(),
        PlayScript* (*makeScript)());

}  // namespace onlinegame
