// The dialog boxes: every layout as a golden frame with the data set's pictures, fonts
// and button labels; result codes; dragging by the top strip and dropping inside the
// window; the message cut to its room; the caller-driven box; the game's information,
// limits and quit boxes.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "tests/engine_widgets/widget_fixture.h"
#include "tests/support/golden.h"

namespace widgettest {
namespace {

using EngineWidgetsDialog = WidgetTest;

const char kMessage[] =
    "The dealer waits for your bet. Choose an amount between the table minimum and "
    "maximum, then press the button below.";

// The centre of a box's button, in window coordinates.
void ButtonCentre(ViewGroup& box, DialogButton kind, int32_t& x, int32_t& y) {
    GroupViewButton* b = box.Button(kind);
    ASSERT_NE(b, nullptr);
    x = box.Left() + (b->left + b->right) / 2;
    y = box.Top() + (b->top + b->bottom) / 2;
}

TEST_F(EngineWidgetsDialog, EveryLayoutAsTheGameShowsIt) {
    for (int32_t type = 1; type <= 10; ++type) {
        ViewGroup* box = nullptr;
        game->pendingRoom = 100;  // a fresh room for each layout
        StartRoom([&](scenetest::TestRoom&) {
            box = new ViewGroup(true, 0);
            box->Layout(type);
            box->MoveTo(40, 30);
            box->SetTitle(("Layout " + std::to_string(type)).c_str());
            // The limits box (layout 9) is small and carries a short text.
            box->SetMessage(type == 9 ? "Bets from $100 to $10,000" : kMessage);
        });
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->LayoutType(), type);
        EXPECT_EQ(box->PlanePriority(), kDialogPriority);
        Settle();
        EXPECT_TRUE(ShownFrameMatches("widgets/dialog_layout" + std::to_string(type))) << type;
    }
}

TEST_F(EngineWidgetsDialog, ButtonsStoreTheirCodesAndHelpKeepsTheBoxEnabled) {
    ViewGroup* box = nullptr;
    std::vector<uint32_t> helpOpened;
    Window::SetHelpOpener([&](uint32_t context) { helpOpened.push_back(context); });
    StartRoom([&](scenetest::TestRoom&) {
        box = new ViewGroup(false, 0);
        box->helpContext = 157;
        box->Layout(6);
    });
    Settle();
    int32_t x, y;
    ButtonCentre(*box, DialogButton::kHelp, x, y);
    EXPECT_TRUE(Click(x, y));
    EXPECT_EQ(box->result, kResultHelp);
    EXPECT_TRUE(box->IsEnabled());
    EXPECT_EQ(helpOpened, std::vector<uint32_t>{157});
    ButtonCentre(*box, DialogButton::kOK, x, y);
    EXPECT_TRUE(Click(x, y));
    EXPECT_EQ(box->result, kResultOK);
    EXPECT_FALSE(box->IsEnabled());
    Window::SetHelpOpener(nullptr);

    // Each button's code; every one but Help disables the box.
    const std::pair<int32_t, DialogButton> cases[] = {
        {4, DialogButton::kCancel}, {7, DialogButton::kYes}, {7, DialogButton::kNo},
        {9, DialogButton::kExit},   {2, DialogButton::kOK},
    };
    for (const auto& [type, kind] : cases) {
        auto* b = new ViewGroup(false, 0);
        b->Layout(type);
        Settle();
        ButtonCentre(*b, kind, x, y);
        Click(x, y);
        EXPECT_EQ(b->result, ResultCode(kind)) << type;
        EXPECT_FALSE(b->IsEnabled()) << type;
        delete b;
    }
}

TEST_F(EngineWidgetsDialog, TheLabelsComeFromTheMessageFiles) {
    ViewGroup* box = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        box = new ViewGroup(false, 0);
        box->Layout(6);
    });
    const std::pair<DialogButton, const char*> labels[] = {{DialogButton::kOK, "OK "},
                                                           {DialogButton::kCancel, "Cancel"},
                                                           {DialogButton::kHelp, "Help"}};
    for (const auto& [kind, text] : labels) {
        ASSERT_NE(box->Button(kind)->Label(), nullptr);
        EXPECT_EQ(box->Button(kind)->Label()->Text(), text);
        EXPECT_EQ(box->Button(kind)->Label()->FontNumber(), kDialogFont);
    }
    EXPECT_EQ(box->Button(DialogButton::kHelp)->hotKeys[1], '?');
    // Layout 6 places Cancel in the middle, 13 pixels above the bottom.
    GroupViewButton* cancel = box->Button(DialogButton::kCancel);
    EXPECT_EQ(cancel->left, box->Width() / 2 - (cancel->right - cancel->left) / 2);
    EXPECT_EQ(cancel->bottom, box->Height() - 13);
    // A type outside the ten: no picture, no buttons.
    auto* none = new ViewGroup(false, 0);
    none->Layout(11);
    EXPECT_EQ(none->PicNumber(), -1);
    EXPECT_EQ(none->Button(DialogButton::kOK), nullptr);
    delete none;
}

TEST_F(EngineWidgetsDialog, AButtonMadeWhereTheBoxsDeletedButtonWasIsNotTheBoxs) {
    ViewGroup* box = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        box = new ViewGroup(false, 0);
        box->Layout(1);
    });
    GroupViewButton* ok = box->Button(DialogButton::kOK);
    ASSERT_NE(ok, nullptr);
    // The button goes and a new one of the same class takes its very storage, in the
    // same box: the same address, but not the box's button.
    void* storage = ok;
    ok->~GroupViewButton();
    auto* stranger = new (storage) GroupViewOKButton(*box);
    box->AddView(stranger, true);
    EXPECT_EQ(box->Button(DialogButton::kOK), nullptr);
    delete stranger;
}

TEST_F(EngineWidgetsDialog, DraggedByTheTopStripAndDroppedInsideTheWindow) {
    ViewGroup* box = nullptr;
    StartRoom([&](scenetest::TestRoom&) {
        box = new ViewGroup(true, 0);
        box->Layout(1);
        box->MoveTo(100, 100);
    });
    // A press below the strip does not drag.
    EXPECT_FALSE(box->Dragger()->dragging);
    Press(200, 100 + 60);
    Move(260, 200, qorEvent::kLeftButton);
    Release(260, 200);
    EXPECT_EQ(box->Left(), 100);
    // A drag by the strip follows the pointer.
    Press(150, 110);
    EXPECT_TRUE(box->Dragger()->dragging);
    Move(180, 130, qorEvent::kLeftButton);
    EXPECT_EQ(box->Left(), 130);
    EXPECT_EQ(box->Top(), 120);
    Release(180, 130);
    EXPECT_FALSE(box->Dragger()->dragging);
    // Dropped partly outside: back inside.
    Press(150 + 30, 120 + 10);
    Move(600, 470, qorEvent::kLeftButton);
    Release(600, 470);
    EXPECT_EQ(box->Left(), 640 - box->Width());
    EXPECT_EQ(box->Top(), 480 - box->Height());
    Press(box->Left() + 5, box->Top() + 5);
    Move(-300, -300, qorEvent::kLeftButton);
    Release(-300, -300);
    EXPECT_EQ(box->Left(), 0);
    EXPECT_EQ(box->Top(), 0);
}

TEST_F(EngineWidgetsDialog, ALongMessageIsCutToItsRoom) {
    ViewGroup* box = nullptr;
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Many words fill the whole box and more. ";
    StartRoom([&](scenetest::TestRoom&) {
        box = new ViewGroup(false, 0);
        box->Layout(8);
        box->SetMessage(longText.c_str());
    });
    qorText* message = box->Message();
    ASSERT_NE(message, nullptr);
    const int32_t room = box->Height() - box->ButtonArea() - 30;
    EXPECT_EQ(message->Height(), room);
    EXPECT_EQ(message->top, 30);
    EXPECT_EQ(message->Width(), box->Width() - 26);
    // The setters act on the message; a box without one ignores them.
    box->SetMessageWidth(100);
    EXPECT_EQ(message->Width(), 100);
    auto* bare = new ViewGroup(false, 0);
    bare->SetMessageWidth(100);
    EXPECT_EQ(bare->Message(), nullptr);
    delete bare;
}

// A script that records the states it enters.
class StateScript : public qorScript {
public:
    void ChangeState(int32_t s) override {
        qorScript::ChangeState(s);
        states.push_back(s);
    }
    std::vector<int32_t> states;
};

TEST_F(EngineWidgetsDialog, AutoViewGroupLeadsItsCallerIntoTheMappedState) {
    auto* script = new StateScript();
    AutoViewGroup* box = nullptr;
    StartRoom([&](scenetest::TestRoom& room) {
        room.SetScript(script);
        box = new AutoViewGroup(false, 0);
        box->Layout(4);
    });
    // Centred in the window.
    EXPECT_EQ(box->Left(), 320 - box->Width() / 2);
    EXPECT_EQ(box->Top(), 240 - box->Height() / 2);
    Pass(3);
    EXPECT_EQ(script->states, std::vector<int32_t>{0});
    // No caller yet: the result stays.
    box->result = kResultOK;
    Pass(2);
    EXPECT_EQ(box->result, kResultOK);
    box->SetCaller(script);
    Pass(2);
    EXPECT_EQ(box->result, kResultOK);  // no mappings
    box->MapButton(kResultOK, 5);
    box->MapButton(kResultOK, 7);  // the last mapping counts
    box->MapButton(kResultCancel, 9);
    EXPECT_EQ(box->MappedState(kResultOK), 7);
    Pass(3);
    EXPECT_EQ(script->states, (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(box->result, kResultNone);
    // An unmapped code stays stored and changes nothing.
    box->result = kResultHelp;
    Pass(3);
    EXPECT_EQ(box->result, kResultHelp);
    EXPECT_EQ(script->states, (std::vector<int32_t>{0, 7}));
    // A caller that went is forgotten.
    room->SetScript(nullptr);
    box->result = kResultCancel;
    Pass(3);
    EXPECT_EQ(box->result, kResultCancel);
}

TEST_F(EngineWidgetsDialog, TheGamesBoxesClearTheirPointersWhenTheyGo) {
    StartRoom();
    auto* info = new InfoBox();
    game->messageDialog = info;
    info->Open();
    info->SetMessage("You won 50 chips.");
    EXPECT_EQ(info->Left(), 320 - info->Width() / 2);
    Settle();
    int32_t x, y;
    ButtonCentre(*info, DialogButton::kOK, x, y);
    Click(x, y);
    EXPECT_EQ(game->messageDialog, nullptr);
    Pass();  // the box goes after the pass that ran its button
    EXPECT_FALSE(room->Planes().Contains(info));

    auto* limits = new MinMax();
    game->minMaxDialog = limits;
    limits->Open();
    EXPECT_EQ(limits->PlanePriority(), 750);
    Settle();
    ButtonCentre(*limits, DialogButton::kExit, x, y);
    Click(x, y);
    EXPECT_EQ(game->minMaxDialog, nullptr);
    Pass();
}

// The limits box is read at a glance: its title sits in the title bar ahead of the
// Exit button, the button stays in the bar, and the widest limits text of the tables
// fits whole in the body below it.
TEST_F(EngineWidgetsDialog, TheLimitsBoxKeepsTitleExitAndTextApart) {
    StartRoom();
    auto* limits = new MinMax();
    game->minMaxDialog = limits;
    limits->Open();
    limits->SetTitle("Table Limits");
    limits->font = 66;
    const char text[] = "Bets from $100 to $10,000";
    limits->SetMessage(text);
    constexpr int32_t kBarTop = 3, kBarBottom = 22, kEdge = 3;  // the picture's title bar
    const qorText* title = limits->Title();
    const GroupViewButton* exit = limits->Button(DialogButton::kExit);
    const qorText* message = limits->Message();
    ASSERT_TRUE(title && exit && message);
    const int32_t titleEnd = title->left + title->TextWidth();
    EXPECT_LT(titleEnd, exit->left) << "the title runs under the Exit button";
    EXPECT_GE(exit->top, kBarTop);
    EXPECT_LE(exit->bottom, kBarBottom);
    EXPECT_LE(exit->right, limits->Width() - kEdge);
    EXPECT_GT(title->top + title->MaxCharHeight(), kBarTop);
    EXPECT_LE(title->top + title->MaxCharHeight(), kBarBottom);
    EXPECT_GT(message->top, kBarBottom);
    EXPECT_GE(message->left, kEdge);
    EXPECT_LE(message->right, limits->Width() - kEdge);
    EXPECT_LE(message->bottom, limits->Height() - kEdge);
    const TextSize size = message->Measure(text, 0, static_cast<int32_t>(sizeof text - 1));
    EXPECT_LE(size.height, message->bottom - message->top) << "the text is cut";
}

TEST_F(EngineWidgetsDialog, QuitDialogAsksWithTheDataSetsWordsAndAnswers) {
    StartRoom();
    game->currentRoomNumber = 150;  // out of the intro
    game->Quit(false);
    QuitDialog* quit = game->quitDialog;
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(game->QuitRequested());
    EXPECT_EQ(quit->Left(), 160);
    EXPECT_EQ(quit->Top(), 120);
    EXPECT_EQ(quit->PlanePriority(), 1000);
    EXPECT_EQ(quit->Title()->Text(), "Leaving Velko Casino");
    EXPECT_EQ(quit->Message()->Text().substr(0, 27), "Do you really want to quit?");
    Settle();
    EXPECT_TRUE(ShownFrameMatches("widgets/quit_dialog"));
    // A second request while it is open makes no second box.
    game->Quit(false);
    EXPECT_EQ(game->quitDialog, quit);
    // No: back to the game.
    int32_t x, y;
    ButtonCentre(*quit, DialogButton::kNo, x, y);
    Click(x, y);
    Pass();
    EXPECT_EQ(game->quitDialog, nullptr);
    EXPECT_FALSE(game->QuitRequested());
    // Yes, by its hot key this time: the game ends.
    game->Quit(false);
    ASSERT_NE(game->quitDialog, nullptr);
    EXPECT_TRUE(Type('y'));
    EXPECT_TRUE(game->QuitRequested());
    Pass();
    EXPECT_EQ(game->quitDialog, nullptr);
}

TEST_F(EngineWidgetsDialog, QuitInTheIntroEndsAtOnce) {
    StartRoom();
    game->currentRoomNumber = 100;
    game->Quit(false);
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_EQ(game->quitDialog, nullptr);
}

}  // namespace
}  // namespace widgettest
