// What the on-line session tests share: the widget tests' window, game object on a fake
// clock and the data set's texts (tests/engine_widgets/widget_fixture.h), with a fake
// session attached on demand and a receiver that keeps every net message handed out.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/netmsg.h"
#include "tests/engine_widgets/widget_fixture.h"
#include "tests/online_support/fakesession.h"

namespace onlinetest {

// Keeps a copy of every message it is offered; takes none.
class Recorder : public NetMsgReceiver {
public:
    struct Seen {
        int32_t sender;
        int32_t type;
        std::vector<uint8_t> bytes;
        bool fromNetwork;
    };
    bool HandleNetMsg(NetMsg& message) override;
    std::vector<Seen> seen;
    std::vector<Seen> OfType(int32_t type) const;
};

std::vector<uint8_t> Record(std::initializer_list<int32_t> words);

// The test game, counting what the casino's game object would do for on-line play.
class CountingGame : public scenetest::TestGame {
public:
    void SaveCash(bool retry) override { ++cashSaves; }
    int cashSaves = 0;
};

class SessionTest : public widgettest::WidgetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fake session attached to the game object (the game owns it): the local player
    // is 3 "Ann"; players 5 "Bob" and 7 "Cy" are in the roster.
    FakeSession& GoOnline();
    // Hands out what is queued (a pass of the dispatch alone).
    void Dispatch();
    // Whether a connection failure is waiting or was handled (the crash room is next).
    bool FailureQueued();
    // The frame as a picture for people: build/<preset>/artefacts/online/<name>.png.
    void SaveArtefact(const std::string& name);

    // The room made by number, entered at the next pass (it becomes `room`'s successor).
    template <class RoomType, class... Args>
    RoomType& Enter(int32_t number, Args&&... args) {
        RoomType* made = nullptr;
        game->makeRoom = [&made, &args...](int32_t) {
            made = new RoomType(args...);
            return made;
        };
        game->pendingRoom = number;
        Pass();
        game->makeRoom = nullptr;
        return *made;
    }
    CountingGame& Counting() { return static_cast<CountingGame&>(*game); }

    FakeSession* fake = nullptr;
    Recorder recorder;
};

}  // namespace onlinetest
