// Popup menus: a menu with a sub-menu opened at each edge of the screen as golden frames,
// placement, what closes a menu and what it reports, and the entry operations.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/plane.h"
#include "engine/widgets/popupmenu.h"
#include "engine/widgets/text.h"
#include "tests/engine_widgets/widget_fixture.h"
#include "tests/support/golden.h"

namespace widgettest {
namespace {

// A top-level menu that records what it is told.
class RecordingMenu : public PopupMenu {
public:
    void ItemChosen(PopupMenu* menu, int32_t commandId) override {
        chosen.emplace_back(menu, commandId);
    }
    std::vector<std::pair<PopupMenu*, int32_t>> chosen;
};

struct Menus {
    RecordingMenu* top = nullptr;
    PopupMenuItemExpandable* games = nullptr;
    PopupMenu* sub = nullptr;
    PopupMenuItem* heading = nullptr;
    PopupMenuItem* nothing = nullptr;
    PopupMenuItem* map = nullptr;
};

// A right-click style menu: a heading, entries, a separator, and "Games" with a sub-menu.
Menus MakeMenus(int32_t x, int32_t y) {
    Menus m;
    m.top = new RecordingMenu();
    m.top->Open(x, y);
    m.heading = m.top->AppendItem("Velko Casino", -1);
    m.map = m.top->AppendItem("Map", 11);
    m.top->AppendItem("Options", 12);
    m.top->AppendSeparator(-1);
    m.nothing = m.top->AppendItem("Nothing", 0);
    m.games = new PopupMenuItemExpandable();
    m.games->SetText("Games");
    m.games->commandId = 0;
    m.top->InsertButtonAfter(m.games, m.nothing);
    m.sub = new PopupMenu();
    m.sub->OpenBeside(m.games);
    for (const char* game : {"Blackjack", "Craps", "Roulette", "Slots"})
        m.sub->AppendItem(game, 20 + static_cast<int32_t>(std::string(game).size()));
    m.top->Show();
    return m;
}

// The centre of an entry in window coordinates (the room plane is at the origin).
std::pair<int32_t, int32_t> Centre(const qorFeature* f) {
    return {(f->left + f->right) / 2, (f->top + f->bottom) / 2};
}

class EngineWidgetsMenu : public WidgetTest {
protected:
    void Start(int32_t x, int32_t y) {
        StartRoom([&](scenetest::TestRoom&) { m = MakeMenus(x, y); });
    }
    // Rests the pointer on "Games" so that the sub-menu opens.
    void OpenSub() {
        const auto [x, y] = Centre(m.games);
        Move(x, y);
        Move(x + 1, y);
    }
    Menus m;
};

TEST_F(EngineWidgetsMenu, WithASubMenuAtEachEdgeOfTheScreen) {
    // The menu is 150 wide, 20 a row.
    const struct {
        const char* name;
        int32_t x, y;
    } places[] = {
        {"top_left", 0, 0},
        {"right", 600, 100},
        {"bottom", 200, 470},
        {"bottom_right", 630, 470},
    };
    for (const auto& p : places) {
        game->pendingRoom = 100;
        Start(p.x, p.y);
        OpenSub();
        ASSERT_FALSE(m.sub->IsHidden()) << p.name;
        Settle();
        EXPECT_TRUE(ShownFrameMatches(std::string("widgets/menu_") + p.name)) << p.name;
        // Every part stays on the screen.
        for (const qorFeature* part :
             {static_cast<const qorFeature*>(m.top), static_cast<const qorFeature*>(m.sub)}) {
            EXPECT_GE(part->left, 0) << p.name;
            EXPECT_LE(part->right, 640) << p.name;
            EXPECT_GE(part->top, 0) << p.name;
        }
        for (const PopupMenuItem* e : m.sub->Entries()) EXPECT_LE(e->bottom, 480) << p.name;
    }
}

TEST_F(EngineWidgetsMenu, PlacementAtTheRightAndBottomEdges) {
    Start(600, 100);
    EXPECT_EQ(m.top->left, 639 - 150);
    OpenSub();
    // No room on the right of "Games": the sub-menu opens on its left.
    EXPECT_EQ(m.sub->right, m.games->left);
    game->pendingRoom = 100;
    Start(100, 400);
    // Six entries: eight rows of 20 from 400 pass the bottom, so the menu moves up a row
    // at a time until 300 + 160 < 480.
    EXPECT_EQ(m.top->top, 300);
    EXPECT_EQ(m.map->top, 300 + 40);
}

TEST_F(EngineWidgetsMenu, ALeftClickOutsideDismissesAndAMoveDoesNot) {
    Start(100, 100);
    EXPECT_TRUE(Move(500, 400));
    EXPECT_FALSE(m.top->IsHidden());
    EXPECT_TRUE(m.top->chosen.empty());
    // A right press elsewhere passes on (the right-click menu opens anew).
    EXPECT_FALSE(Press(500, 400, qorEvent::kRightButton));
    EXPECT_FALSE(m.top->IsHidden());
    EXPECT_TRUE(Press(500, 400));
    EXPECT_TRUE(m.top->IsHidden());
    EXPECT_EQ(m.top->chosen, (std::vector<std::pair<PopupMenu*, int32_t>>{{m.top, -2}}));
    // Hidden, it lets everything through.
    EXPECT_FALSE(Release(500, 400));
}

TEST_F(EngineWidgetsMenu, EntriesReportTheirIdsOrNothing) {
    Start(100, 100);
    auto [x, y] = Centre(m.nothing);
    EXPECT_TRUE(Click(x, y));  // id 0: neither reports nor closes
    EXPECT_FALSE(m.top->IsHidden());
    std::tie(x, y) = Centre(m.heading);
    EXPECT_TRUE(Click(x, y));  // a heading takes no input, and the menu keeps the click
    EXPECT_FALSE(m.top->IsHidden());
    EXPECT_TRUE(m.top->chosen.empty());
    std::tie(x, y) = Centre(m.map);
    Move(x, y);
    EXPECT_TRUE(Click(x, y));
    EXPECT_EQ(m.top->chosen, (std::vector<std::pair<PopupMenu*, int32_t>>{{m.top, 11}}));
    EXPECT_TRUE(m.top->IsHidden());
}

TEST_F(EngineWidgetsMenu, ASubMenuChoiceReachesTheTopAndClosesTheChain) {
    Start(100, 100);
    OpenSub();
    EXPECT_EQ(PopupMenuItemExpandable::Highlighted(), m.games);
    EXPECT_EQ(m.games->GetState(), qorButton::kHighlighted);
    const PopupMenuItem* craps = m.sub->Entries()[1];
    const auto [x, y] = Centre(craps);
    Move(x, y);
    EXPECT_FALSE(m.sub->IsHidden());
    EXPECT_TRUE(Click(x, y));
    EXPECT_EQ(m.top->chosen, (std::vector<std::pair<PopupMenu*, int32_t>>{{m.sub, 25}}));
    EXPECT_TRUE(m.top->IsHidden());
    EXPECT_TRUE(m.sub->IsHidden());
}

TEST_F(EngineWidgetsMenu, AnyEventOutsideASubMenuAndItsEntryClosesIt) {
    Start(100, 100);
    OpenSub();
    ASSERT_FALSE(m.sub->IsHidden());
    // On the parent entry the sub-menu stays.
    const auto [gx, gy] = Centre(m.games);
    Move(gx + 10, gy);
    EXPECT_FALSE(m.sub->IsHidden());
    // A move onto another entry of the parent menu: hidden, -2 reported to the top.
    const auto [mx, my] = Centre(m.map);
    EXPECT_TRUE(Move(mx, my));
    EXPECT_TRUE(m.sub->IsHidden());
    EXPECT_EQ(m.top->chosen, (std::vector<std::pair<PopupMenu*, int32_t>>{{m.sub, -2}}));
    EXPECT_FALSE(m.top->IsHidden());
}

TEST_F(EngineWidgetsMenu, InsertingFindingAndRemovingEntries) {
    Start(100, 100);
    RecordingMenu* other = new RecordingMenu();
    other->Open(300, 100);
    PopupMenuItem* foreign = other->AppendItem("Elsewhere", 99);
    // After an entry of another menu: at the end.
    PopupMenuItem* last = m.top->InsertItemAfter("Last", 40, foreign);
    EXPECT_EQ(m.top->Entries().back(), last);
    PopupMenuItem* first = m.top->InsertItemAfter("First", 41, nullptr);
    EXPECT_EQ(m.top->Entries().front(), first);
    PopupMenuItem* second = m.top->InsertItemAfter("Second", 42, first);
    EXPECT_EQ(m.top->Entries()[1], second);
    EXPECT_EQ(m.top->FindItem(42), second);
    EXPECT_EQ(m.top->FindItem(7777), nullptr);
    // Entries stack one under the other from the row below the top.
    EXPECT_EQ(first->top, m.top->bottom);
    EXPECT_EQ(second->top, first->bottom);
    const size_t count = m.top->Entries().size();
    m.top->RemoveItem(second);
    EXPECT_EQ(m.top->Entries().size(), count - 1);
    EXPECT_EQ(m.top->Entries()[1]->top, first->bottom);
    delete second;
    // A deleted entry leaves its menu; a deleted menu takes its entries with it.
    delete first;
    EXPECT_EQ(m.top->FindItem(41), nullptr);
    delete other;
    EXPECT_FALSE(qorFeature::IsAlive(foreign));
}

}  // namespace
}  // namespace widgettest
