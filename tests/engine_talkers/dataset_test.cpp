// The data set against the engine: every resource the engine's code asks for while it
// shows its dialogs, menus, texts, edit box, room titles, talking heads and the test room
// is in the archives; the engine's texts are there; every lip-sync list belongs to a
// recording and ends within it. And the engine test room on the real application on
// the null back end: its frames at three fixed passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/resources/messagefile.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"
#include "engine/resources/volume.h"
#include "engine/scene/lipsync.h"
#include "engine/sound/wave.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/popupmenu.h"
#include "engine/widgets/text.h"
#include "host/nullbackend.h"
#include "tests/engine_talkers/talker_fixture.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"
#include "tools/testroom/testroom.h"

namespace talkertest {
namespace {

std::vector<std::string>* g_missing = nullptr;

void RecordLookup(int32_t type, const char* name, bool found) {
    if (!found && g_missing) g_missing->push_back(std::to_string(type) + " " + name);
}

class DataSet : public TalkerTest {
protected:
    void SetUp() override {
        TalkerTest::SetUp();
        g_missing = &missing;
        ResourceManager::SetLookupObserver(&RecordLookup);
    }
    void TearDown() override {
        ResourceManager::SetLookupObserver(nullptr);
        g_missing = nullptr;
        TalkerTest::TearDown();
    }
    std::vector<std::string> missing;
};

// What the widgets ask for: every dialog layout with its labels, a menu with a separator
// and a sub-menu, an edit box with its caret, a text in each of the engine's fonts.
void ShowTheWidgets() {
    for (int32_t type = 1; type <= 10; ++type) {
        auto* box = new ViewGroup(true, 0);
        box->Layout(type);
        box->SetTitle("Title");
        box->SetMessage("Message");
        DisposeLater(box);
    }
    auto* menu = new PopupMenu();
    menu->Open(100, 100);
    menu->AppendItem("Entry", 1);
    menu->AppendSeparator(-1);
    auto* more = new PopupMenuItemExpandable();
    more->SetText("More");
    menu->InsertButtonAfter(more, nullptr);
    auto* sub = new PopupMenu();
    sub->OpenBeside(more);
    sub->AppendItem("Inner", 2);
    menu->Show();
    auto* edit = new EditBox();
    edit->SetText("typing");
    edit->Init();
    edit->Show();
    for (int32_t font : {kFallbackFont, kDefaultFont, kDialogFont}) {
        auto* text = new qorText();
        text->SetFont(font);
        text->SetText("Velko");
        text->Init();
    }
}

TEST_F(DataSet, HoldsEveryResourceTheEngineAsksFor) {
    // A room whose message file the data set has (the rooms' own files come with them).
    game->pendingRoom = testroom::kRoomNumber;
    StartRoom();
    ShowTheWidgets();
    Settle();
    // Room titles.
    for (int32_t room : {1, 350, 351, 352, 360, 361, 362, 370, 380, 390, 800, 810, 820, 830, 832}) {
        std::string title;
        qorRoom::GetTitle(title, room);
        EXPECT_NE(title, " Room ") << room;
    }
    // A talking head: its balloon, its speech, each emotion with its sound, a click line.
    Talker* talker = MakeTalker();
    talker->Say(WelcomeLine());
    PassWithSound(20);
    for (int32_t e = kEmotionSmile; e <= kEmotionRude; ++e) {
        talker->voice.Stop(false);
        talker->EndSpeech();
        talker->ShowEmotion(e);
        PassWithSound(60);
    }
    talker->clickNoun = kDealerClickNoun;
    talker->voice.Stop(false);
    talker->SetMode(Talker::kModeRest);
    Release(talker->GetX(), talker->GetY() - 40);
    Settle();
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

TEST_F(DataSet, HoldsEverythingTheTestRoomShows) {
    game->makeRoom = [](int32_t) { return new testroom::EngineTestRoom(); };
    game->currentRoomNumber = testroom::kRoomNumber;
    game->pendingRoom = testroom::kRoomNumber;
    Pass();
    auto* room = dynamic_cast<testroom::EngineTestRoom*>(game->Room());
    ASSERT_NE(room, nullptr);
    PassWithSound(testroom::kGreetingDelay + 5);
    ASSERT_NE(room->Dealer(), nullptr);
    EXPECT_TRUE(room->Dealer()->IsSpeaking());
    for (char key = '1'; key <= '5'; ++key) {
        EXPECT_TRUE(Type(key)) << key;
        PassWithSound(10);
    }
    for (int32_t id = 1; id <= 5; ++id) {
        room->MenuChosen(id);
        PassWithSound(30);
    }
    Settle();
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

TEST(DataSetTexts, TheEnginesMessagesHaveTexts) {
    ASSERT_TRUE(host::null::Start());
    ResourceManager manager;
    ResourceManager::SetMain(&manager);
    RegisterMessageResources();
    ASSERT_TRUE(manager.AddVolume(std::string(TROMBLE_DATA_DIR) + "/resource.vol"));
    const MessageKey keys[] = {
        {0, 27, 1, 435, 2},  {0, 27, 1, 435, 3}, {0, 27, 1, 435, 4}, {0, 27, 1, 436, 1},
        {0, 27, 1, 436, 2},  {0, 27, 8, 437, 1}, {0, 27, 8, 435, 1}, {0, 27, 36, 437, 1},
        {0, 27, 36, 438, 1}, {0, 27, 1, 424, 1}, {0, 27, 1, 435, 1}, {0, 27, 1, 490, 1},
        {0, 27, 1, 490, 2},  {0, 5, 2, 1, 1},    {0, 6, 2, 1, 1},    {0, 7, 2, 1, 1},
        {0, 11, 2, 1, 1},    {0, 13, 2, 1, 1},   {0, 16, 2, 1, 1},   {0, 18, 2, 1, 1},
        {0, 19, 2, 1, 1},    {0, 20, 2, 1, 1},   {0, 21, 2, 1, 1},
    };
    for (const MessageKey& key : keys)
        EXPECT_STRNE(key.GetText(), "") << key.module << "," << key.noun << "," << key.verb << ","
                                        << key.cond << "," << int(key.seq);
    ResourceManager::SetMain(nullptr);
}

TEST(DataSetSpeech, EveryLipSyncListFollowsARecordingAndEndsWithinIt) {
    Volume sync, audio;
    ASSERT_TRUE(sync.Open(std::string(TROMBLE_DATA_DIR) + "/sync.vol"));
    ASSERT_TRUE(audio.Open(std::string(TROMBLE_DATA_DIR) + "/audio.vol"));
    ASSERT_FALSE(sync.Entries().empty());
    for (const VolumeEntry& entry : sync.Entries()) {
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(entry.name[0], 'S');
        std::unique_ptr<uint8_t[]> bytes;
        int32_t size = 0;
        ASSERT_TRUE(sync.Read(entry.name, bytes, size));
        SyncList list;
        ASSERT_TRUE(list.LoadFromBytes(bytes.get(), size));
        ASSERT_TRUE(list.HasEnd());
        const std::string recording = "A" + entry.name.substr(1);
        ASSERT_TRUE(audio.Read(recording, bytes, size)) << recording;
        Sound sound;
        ASSERT_TRUE(sound.LoadFromMemory(bytes.get(), static_cast<size_t>(size)));
        const uint32_t bytesPerSecond =
            sound.Format().SamplesPerSecond() * sound.Format().BlockAlign();
        const int32_t ticks =
            static_cast<int32_t>(uint64_t{sound.SampleBytes()} * 60 / bytesPerSecond);
        ASSERT_FALSE(list.Records().empty());
        EXPECT_LE(list.Records().back().time, ticks + 1);
        EXPECT_GE(list.Records().back().time, ticks - 6);
    }
}

// ---------------------------------------------------------------------------------------
// The test room on the real application.

struct TakenFrames {
    std::vector<std::pair<int, host::null::Frame>> frames;
    int passes = 0;
};
TakenFrames* g_run = nullptr;
constexpr int kFramePasses[] = {2, 70, 160};

// Counts the game's passes; at each one named keeps the frame the pass before presented.
class FrameTaker : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_run->passes;
        for (int at : kFramePasses)
            if (pass == at) g_run->frames.push_back({pass - 1, host::null::PresentedFrame()});
        if (pass == kFramePasses[2]) qorGame::Instance()->Quit(true);
    }
};

class FramedTestRoomGame : public testroom::TestRoomGame {
public:
    FramedTestRoomGame() { SetScript(new FrameTaker()); }
};

AppGame* MakeFramedGame() { return new FramedTestRoomGame(); }

TEST(EngineTestRoom, ShowsTheSameFramesOnTheNullBackEnd) {
    TakenFrames run;
    g_run = &run;
    const int exitCode =
        testsupport::RunApplication(&MakeFramedGame, testsupport::DataSetIn(TROMBLE_DATA_DIR));
    g_run = nullptr;
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(run.frames.size(), 3u);
    for (const auto& [pass, frame] : run.frames) {
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        EXPECT_TRUE(testsupport::MatchesGolden(frame.pixels.data(), 640, 480, 640 * 2,
                                               "talkers/testroom_" + std::to_string(pass),
                                               testsupport::kWholeFrame))
            << "after pass " << pass;
    }
}

}  // namespace
}  // namespace talkertest
