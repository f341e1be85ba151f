/*
 * Runs each on-line test in a room of a CountingGame, with a recorder on the net messages and a
 * fake session attached when a test asks for one. The game owns that session, and the fixture only
 * borrows a pointer to it, which it drops when a failure or the teardown ends the session.
 * Failures travel through the message queue, so they show only after a dispatch.
 */
#include "tests/online_session/session_fixture.h"

#include <cstdlib>

#include "engine/platform/framebuffer.h"
#include "engine/scene/game.h"
#include "host/folders.h"
#include "tests/support/golden.h"

namespace onlinetest {

bool Recorder::HandleNetMsg(NetMsg& message) {
    int32_t type = 0;
    message.GetType(type);
    seen.push_back({message.Sender(), type,
                    std::vector<uint8_t>(message.Data(), message.Data() + message.Length()),
                    message.FromNetwork()});
    // False leaves the message unclaimed, so recording doesn't take it from the game.
    return false;
}

std::vector<Recorder::Seen> Recorder::OfType(int32_t type) const {
    std::vector<Seen> found;
    for (const Seen& s : seen)
        if (s.type == type) found.push_back(s);
    return found;
}

std::vector<uint8_t> Record(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words) {
        const auto v = static_cast<uint32_t>(w);
        // Low byte first: 8003 is 0x1F43 and becomes 43 1F 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return bytes;
}

void SessionTest::SetUp() {
    WidgetTest::SetUp();
    // The old game goes first; assigning directly would build the new one while the old still
    // existed.
    game.reset();
    game = std::make_unique<CountingGame>();
    StartRoom();
    recorder.Register();
}

void SessionTest::TearDown() {
    recorder.Unregister();
    // Going off line must come before the base teardown, while the game still exists.
    if (game) game->EndOnline();
    fake = nullptr;
    WidgetTest::TearDown();
}

FakeSession& SessionTest::GoOnline() {
    fake = new FakeSession;
    fake->SetMe(3, "Ann");
    fake->AddPlayer(5, "Bob");
    fake->AddPlayer(7, "Cy");
    game->AttachSession(fake);
    return *fake;
}

void SessionTest::Dispatch() { game->DispatchNetMessages(); }

bool SessionTest::FailureQueued() {
    Dispatch();
    // A failure ends the session: the fake goes with it.
    if (!game->Session()) fake = nullptr;
    return game->pendingRoom == kRoomZolkCrashed;
}

void SessionTest::SaveArtefact(const std::string& name) {
    const char* bin = std::getenv("TROMBLE_BINARY_DIR");
    if (!bin || !frame->HasPixels()) return;
    const std::string folder = std::string(bin) + "/artefacts/online";
    host::MakeFolders(folder, 0755);
    testsupport::WritePng565(folder + "/" + name + ".png", frame->Pixel16(0, 0), frame->Width(),
                             frame->Height(), frame->RowStep());
}

}  // namespace onlinetest
