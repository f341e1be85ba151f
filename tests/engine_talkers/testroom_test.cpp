// The engine test room played as a player would: the game program's own start-up with
// the data set on the null back end, clicks and keys injected as the window system sends
// them, from the pass that makes the room on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/popupmenu.h"
#include "engine/widgets/text.h"
#include "host/nullbackend.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"
#include "tools/testroom/testroom.h"

namespace {

using testroom::EngineTestRoom;

// What a run does: at entry (the pass that made the room) and at each later pass.
struct Play {
    std::function<void(EngineTestRoom&)> atEntry;
    std::function<void(EngineTestRoom&, int pass)> atPass;
    int passes = 0;
    int lastPass = 60;  // the game ends after it
};
Play* g_play = nullptr;

EngineTestRoom* CurrentRoom() {
    qorGame* game = qorGame::Instance();
    return game ? dynamic_cast<EngineTestRoom*>(game->Room()) : nullptr;
}

class Player : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_play->passes;
        if (EngineTestRoom* room = CurrentRoom(); room && g_play->atPass)
            g_play->atPass(*room, pass);
        if (pass >= g_play->lastPass) qorGame::Instance()->Quit(true);
    }
};

class PlayedGame : public testroom::TestRoomGame {
public:
    PlayedGame() { SetScript(new Player()); }
    void NewRoom(int32_t number) override {
        TestRoomGame::NewRoom(number);
        if (EngineTestRoom* room = CurrentRoom(); room && g_play->atEntry) g_play->atEntry(*room);
    }
};

AppGame* MakeGame() { return new PlayedGame(); }

int PlayRoom(Play& play) {
    g_play = &play;
    const int code =
        testsupport::RunApplication(&MakeGame, testsupport::DataSetIn(TROMBLE_DATA_DIR));
    g_play = nullptr;
    return code;
}

void Centre(const qorFeature& f, int32_t& x, int32_t& y) {
    x = (f.left + f.right) / 2;
    y = (f.top + f.bottom) / 2;
}

// The middle of a feature in window coordinates.
void WindowCentre(const qorFeature& f, int32_t& x, int32_t& y) {
    Centre(f, x, y);
    if (const qorPlane* plane = f.Plane()) {
        x += plane->Left();
        y += plane->Top();
    }
}

void ClickCentre(const qorFeature& f) {
    int32_t x, y;
    WindowCentre(f, x, y);
    testsupport::ClickAt(x, y);
}

// The player's first moves: a click on one of the panel's buttons and a key.
void ClickButtonAndType(EngineTestRoom& room, int32_t button, int32_t key) {
    int32_t x, y;
    WindowCentre(*room.PanelButton(button), x, y);
    testsupport::ClickAndTypeOnEntry(x, y, key);
}

// The boxes shown in the main window.
std::vector<ViewGroup*> Boxes() {
    std::vector<ViewGroup*> boxes;
    if (Window* main = Window::Main())
        for (int32_t i = 0; i < main->planes.Count(); ++i)
            if (WindowPlane* p = main->planes.At(i))
                if (auto* box = dynamic_cast<ViewGroup*>(p->AsQorPlane())) boxes.push_back(box);
    return boxes;
}

bool Matches(const std::string& name) {
    const host::null::Frame frame = host::null::PresentedFrame();
    return frame.width == 640 && frame.height == 480 &&
           testsupport::MatchesGolden(frame.pixels.data(), 640, 480, 640 * 2, name,
                                      testsupport::kWholeFrame);
}

// The first click and key reach the room: the room ends the busy state when it is ready.
TEST(EngineTestRoomPlayed, TheFirstClickAndKeyReachTheRoom) {
    Play play;
    bool musicBefore = false;
    play.atEntry = [&](EngineTestRoom& room) {
        musicBefore = room.MusicOn();
        ClickButtonAndType(room, 3, '2');  // Music
    };
    int reached = -1;
    bool musicAfter = true, dialog = false;
    play.atPass = [&](EngineTestRoom& room, int pass) {
        if (pass != 2) return;
        reached = testsupport::EntryInputReached();
        musicAfter = room.MusicOn();
        dialog = room.Dialog() != nullptr;
    };
    play.lastPass = 3;
    EXPECT_EQ(PlayRoom(play), 0);
    EXPECT_EQ(reached, 4);
    EXPECT_TRUE(musicBefore);
    EXPECT_FALSE(musicAfter);  // the click on Music
    EXPECT_TRUE(dialog);       // the key 2
}

// The room's box: one at a time (its keys and buttons still act while it is up, but open
// no second box, nor one over the quit dialog); Enter closes it, as its text says.
TEST(EngineTestRoomPlayed, OneBoxAtATimeAndEnterClosesIt) {
    Play play;
    play.atEntry = [](EngineTestRoom& room) {
        ClickButtonAndType(room, 1, '2');  // Dialog, then its key
    };
    std::vector<size_t> boxes;  // at passes 2, 4, 7, 10
    ViewGroup* first = nullptr;
    bool sameAfterKey = false;
    play.atPass = [&](EngineTestRoom& room, int pass) {
        qorGame* game = qorGame::Instance();
        switch (pass) {
        case 2:
            boxes.push_back(Boxes().size());
            first = room.Dialog();
            testsupport::TypeKey('2');  // once more, and the button's key
            break;
        case 3:
            sameAfterKey = room.Dialog() == first && Boxes().size() == 1;
            testsupport::TypeKey('\r');
            break;
        case 4:
            boxes.push_back(Boxes().size());
            host::null::Inject(testsupport::Input(host::Message::kClose));
            break;
        case 7:
            boxes.push_back(Boxes().size());  // the quit dialog alone
            testsupport::TypeKey('2');
            break;
        case 10:
            boxes.push_back(Boxes().size());
            if (game->quitDialog) ClickCentre(*game->quitDialog->Button(DialogButton::kNo));
            break;
        default: break;
        }
    };
    play.lastPass = 12;
    EXPECT_EQ(PlayRoom(play), 0);
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(sameAfterKey);
    EXPECT_EQ(boxes, (std::vector<size_t>{1, 0, 1, 1}));
}

// The menu is drawn over the panel's buttons and texts it covers.
TEST(EngineTestRoomPlayed, TheMenuOpensOverThePanel) {
    Play play;
    play.atEntry = [](EngineTestRoom& room) { ClickButtonAndType(room, 0, '3'); };  // Speak, Menu
    bool shown = false, over = false;
    play.atPass = [&](EngineTestRoom& room, int pass) {
        if (pass != 4) return;
        PopupMenu* menu = room.Menu();
        shown = menu != nullptr;
        if (!menu) return;
        over = true;
        for (PopupMenuItem* entry : menu->Entries())
            over = over && entry->Priority() > room.PanelButton(0)->Priority();
        EXPECT_TRUE(Matches("talkers/testroom_menu"));
    };
    play.lastPass = 5;
    EXPECT_EQ(PlayRoom(play), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(over);
}

// A box that its OK closes, as a room's boxes do.
class ClosingBox : public ViewGroup {
public:
    explicit ClosingBox(int32_t n) : ViewGroup(true, 0) {
        Layout(4);
        SetTitle(("Box " + std::to_string(n)).c_str());
        SetMessage("One of three boxes of a room, one over the other.");
        MoveTo(40 + 60 * n, 30 + 40 * n);
    }
    void OnOK() override { DisposeLater(this); }
};

// Three boxes of a room stacked, the quit dialog over them: one click on No closes it,
// then each box closes in turn with one click on its OK, and every box left shows its
// buttons with their labels.
TEST(EngineTestRoomPlayed, StackedBoxesCloseInTurn) {
    Play play;
    play.atEntry = [](EngineTestRoom& room) { ClickButtonAndType(room, 4, '5'); };  // Effect
    std::vector<ClosingBox*> boxes;
    std::vector<size_t> left;  // boxes after each click
    play.atPass = [&](EngineTestRoom&, int pass) {
        qorGame* game = qorGame::Instance();
        if (pass == 2)
            for (int n = 1; n <= 3; ++n) boxes.push_back(new ClosingBox(n));
        if (pass == 4) host::null::Inject(testsupport::Input(host::Message::kClose));
        if (pass == 7) {
            EXPECT_TRUE(Matches("talkers/stacked_quit"));
            ASSERT_NE(game->quitDialog, nullptr);
            ClickCentre(*game->quitDialog->Button(DialogButton::kNo));
        }
        // Then the top box's OK, every three passes.
        for (int n = 0; n < 4; ++n) {
            if (pass != 10 + 3 * n) continue;
            left.push_back(Boxes().size());
            EXPECT_EQ(game->quitDialog, nullptr);
            EXPECT_TRUE(Matches("talkers/stacked_" + std::to_string(3 - n)));
            if (n < 3) ClickCentre(*boxes[static_cast<size_t>(2 - n)]->Button(DialogButton::kOK));
        }
    };
    play.lastPass = 20;
    EXPECT_EQ(PlayRoom(play), 0);
    EXPECT_EQ(left, (std::vector<size_t>{3, 2, 1, 0}));
}

}  // namespace
