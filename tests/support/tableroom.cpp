/*
 * Prepares a world test for a table room: sounds and lip-sync are added, the scene draws its
 * random numbers from a seeded generator, and the room's maker is registered. Step pairs each pass
 * of the main loop with the sound's share, and JoinAnnWithBobAndDora puts a fake session at the
 * table. TearDown takes this apart in order, with the game and its objects gone before the
 * resources.
 */
#include "tests/support/tableroom.h"

#include "engine/resources/volume.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/lipsync.h"
#include "engine/scene/qorsound.h"
#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"
#include "host/nullbackend.h"
#include "online/netroom.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"
#include "world/roomtable.h"

namespace tabletest {

void TableRoomTest::SetUp() {
    WorldTest::SetUp();
    SoundManager::ForgetInitFailure();
    RegisterSoundResources();
    RegisterSyncResources();
    auto* sync = new Volume();
    ASSERT_TRUE(sync->Open(std::string(TROMBLE_DATA_DIR) + "/sync.vol"));
    manager->AddVolume(sync);
    OnlineReminderFlags::onlineAlso = false;  // no offer to go on line over the table
    random_.Seed(seed_);
    SetSceneRandom(&random_);
    registerRoom_();
    app->settings.attitudeMeter = 0;  // no heads' remarks unless a test asks
}

void TableRoomTest::TearDown() {
    if (game) game->EndOnline();
    OnlineReminderFlags::Reset();
    game.reset();
    // This comes after the game's end, so that objects disposed of on its way out are deleted too.
    DeleteDisposedObjects();
    qorSound::DeleteManager();  // before the resources; the next test's device is new
    WorldTest::TearDown();
    for (int32_t number : roomNumbers_) RegisterRoomMaker(number, nullptr);
    // The generator is a member of this fixture, so the scene must not keep its address once the
    // test object is gone.
    SetSceneRandom(nullptr);
}

void TableRoomTest::Step(int count) {
    for (int i = 0; i < count; ++i) {
        Pass();
        testsupport::PlaySoundTick();
    }
}

FakeSession& TableRoomTest::JoinAnnWithBobAndDora() {
    app->settings.chat.live.showLog = false;
    game->Init();
    auto* fake = new FakeSession;
    fake->SetMe(3, "Ann");
    fake->AddPlayer(1, "Bob");
    fake->AddPlayer(4, "Dora");
    game->AttachSession(fake);
    fake->StartGame(roomNumbers_.front(), "5 500");
    Step(2);
    return *fake;
}

::testing::AssertionResult TableRoomTest::FrameMatches(const std::string& golden) const {
    const host::null::Frame shown = host::null::PresentedFrame();
    if (shown.width != 640 || shown.height != 480)
        return ::testing::AssertionFailure() << "no 640 x 480 frame was presented";
    // The presented frame has two bytes a pixel and no padding: 640 pixels make a row step of
    // 1280.
    return testsupport::MatchesGolden(shown.pixels.data(), shown.width, shown.height,
                                      shown.width * 2, goldenFolder_ + golden,
                                      testsupport::kWholeFrame);
}

}  // namespace tabletest
