// The quit question on the real engine: the application's own start-up with the data set
// and its main loop on the null back end, the player's input injected as the window
// system would send it. Alt+F4 and the window's close both ask; No returns to the game;
// Yes ends it with exit code 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/script.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "host/nullbackend.h"
#include "tests/engine_widgets/empty_room_game.h"
#include "tests/support/engine_run.h"

namespace {

// What the room's script saw at each step.
struct QuitRun {
    std::vector<std::string> seen;
    int passes = 0;
};
QuitRun* g_run = nullptr;

// The quit dialog's buttons in the window: the box at (160, 120), Yes at (18, 100) and
// No at (172, 100), 104 x 40.
constexpr int32_t kYesX = 160 + 18 + 52, kNoX = 160 + 172 + 52, kButtonsY = 120 + 100 + 20;

std::string GameState() {
    qorGame* game = qorGame::Instance();
    if (!game->quitDialog) return game->QuitRequested() ? "quitting" : "playing";
    const qorText* title = game->quitDialog->Title();
    return "asking: " + (title ? title->Text() : std::string("?"));
}

// Acts as the player, a step every three passes.
class Player : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_run->passes;
        if (pass % 3 != 0) return;
        g_run->seen.push_back(GameState());
        switch (pass / 3) {
        case 1:  // Alt+F4
            host::null::Inject(
                testsupport::Input(host::Message::kSysKeyDown, 0, 0, host::kFlagAlt, 0x73));
            break;
        case 2: testsupport::ClickAt(kNoX, kButtonsY); break;
        case 3: host::null::Inject(testsupport::Input(host::Message::kClose)); break;
        case 4: testsupport::ClickAt(kYesX, kButtonsY); break;
        default: break;
        }
        if (pass > 60) qorGame::Instance()->Quit(true);  // the test failed: end it anyway
    }
};

class PlayedGame : public EmptyRoomGame {
public:
    void NewRoom(int32_t number) override {
        EmptyRoomGame::NewRoom(number);
        if (Room()) Room()->SetScript(new Player());
    }
};

AppGame* MakeGame() { return new PlayedGame(); }

TEST(EngineWidgetsQuit, AltF4AndTheCloseAskAndTheAnswersAreKept) {
    QuitRun run;
    g_run = &run;
    const int exitCode =
        testsupport::RunApplication(&MakeGame, testsupport::DataSetIn(TROMBLE_DATA_DIR));
    g_run = nullptr;
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(run.seen, (std::vector<std::string>{"playing", "asking: Leaving Velko Casino",
                                                  "playing", "asking: Leaving Velko Casino"}));
    EXPECT_LT(run.passes, 60);
}

}  // namespace
