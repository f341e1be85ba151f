// The right-click menu: what it holds by room, persona, selected player and waiter; its
// possessions, food and player sub-menus; what each choice does; and the money dialog's
// typing and its OK and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/resources/messagefile.h"
#include "engine/resources/volume.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "host/help.h"
#include "tests/world_core/world_fixture.h"
#include "tools/packer/volwriter.h"
#include "world/playercash.h"
#include "world/possessions.h"
#include "world/rightclick.h"

namespace worldtest {
namespace {

// A room of the tests with a waiter's menu: module 9600's foods and prices.
constexpr int32_t kFoodRoom = 9600;

// Builds a volume in memory with one message file, "9600.ME". Each food has two entries that share
// the last number of their keys: the price under 30 and the name under 42. That shared number, 1
// to 3, is also the food's id in the menu.
std::string FoodModule() {
    MessageList list;
    list.module = kFoodRoom;
    const std::pair<const char*, const char*> foods[] = {
        {"Club Sandwich", "10"},
        {"Lobster Thermidor with Truffles and Champagne Sauce", "1250"},
        {"Coffee", "2.5"}};
    for (uint8_t i = 1; i <= 3; ++i) {
        list.entries.push_back({MessageKey(kFoodRoom, 56, 30, 1, i), 0, foods[i - 1].second});
        list.entries.push_back({MessageKey(kFoodRoom, 56, 42, 1, i), 0, foods[i - 1].first});
    }
    // The loop adds the entries in pairs, food by food, so they are put in key order before the
    // list is formatted.
    std::sort(list.entries.begin(), list.entries.end(),
              [](const MessageEntry& a, const MessageEntry& b) { return a.key.IsLess(b.key); });
    std::string volume, error;
    packer::BuildVolume({{"9600.ME", FormatMessageFile(list)}}, volume, error);
    return volume;
}

// Keeps what the menu tells the waiter, so a test can see an order or a refusal without a real
// waiter in the room. An order is stored as the food's id and the selected player, or -1 for none.
class RecordingWaiter : public FoodWaiter {
public:
    void Order(int32_t food, int32_t player) override { orders.push_back({food, player}); }
    void CannotAfford() override { ++refusals; }
    std::vector<std::pair<int32_t, int32_t>> orders;
    int refusals = 0;
};

// Adds the made-up food module to each test's data and offers helpers to open, describe and use
// the menu. The help hook and the current waiter are global, so the fixture clears both after
// every test.
class WorldMenu : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The volume is handed to the manager and is not deleted here. It is added before a test
        // starts its room, so the food texts can be found when the menu is built.
        auto* foods = new Volume();
        ASSERT_TRUE(foods->OpenBytes(FoodModule()));
        manager->AddVolume(foods);
    }
    void TearDown() override {
        // The waiter is a local variable of the test and is already destroyed at this point. The
        // pointer to it has to go before the base class takes the game down.
        SetCurrentWaiter(nullptr);
        host::SetHelpOpenHook(nullptr);
        WorldTest::TearDown();
    }
    // Call this only after a menu has been opened. The expectation records a missing menu but does
    // not stop the test, and the reference needs a real object.
    RightClickMenu& Menu() {
        RightClickMenu* menu = TheRightClickMenu();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // The entries of a menu as "text[id]", disabled ones marked "-".
    static std::string Describe(const PopupMenu& menu) {
        std::string out;
        for (PopupMenuItem* entry : menu.Entries()) {
            if (!out.empty()) out += " | ";
            const qorText* label = entry->Label();
            // A separator has no text, so it comes out as a bare "[-1]". The check of the label
            // keeps entries without one from being read.
            out += (label && label->HasText()) ? label->Text() : std::string();
            out += "[" + std::to_string(entry->commandId) + "]";
            if (!entry->IsEnabled()) out += "-";
        }
        return out;
    }
    void SetPersona(int32_t persona) { app->settings.persona = persona; }
    // A choice as a click on an entry makes it: the menu acts, then closes.
    void Choose(PopupMenu* menu, int32_t id) {
        // The menu is looked up again after the choice instead of being held in a reference,
        // because a choice may leave no menu to close.
        Menu().ItemChosen(menu, id);
        if (RightClickMenu* top = TheRightClickMenu()) top->Close();
    }
    static bool EndsWith(const std::string& text, const std::string& end) {
        // The size is compared first, since the subtraction is unsigned and would wrap for a text
        // shorter than its ending.
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

TEST_F(WorldMenu, ItsEntriesByRoomPersonaWaiterAndSelectedPlayer) {
    RecordingWaiter waiter;
    // An id of 0 marks an entry that opens a sub-menu, and -1 a caption or separator. Persona -1
    // is shown as "Guest" with Go On-Line disabled. A selected player turns My Stuff into Give and
    // adds the Player entry.
    const struct {
        int32_t room, persona, player;
        bool waiter;
        const char* top;
    } cases[] = {
        {kRoomMap, 2, -1, false,
         "Carlos[-1] | [-1] | Casino Map[1]- | My Stuff[0] | Options[2] | Go On-Line[4] | "
         "Help[3] | [-1] | Exit[5]"},
        {9600, -1, -1, true,
         "Guest[-1] | [-1] | Casino Map[1] | My Stuff[0] | Order Food[0] | Options[2] | "
         "Go On-Line[4]- | Help[3] | [-1] | Exit[5]"},
        {210, -1, 3, true,
         "Guest[-1] | [-1] | Casino Map[1]- | Give[0] | Player[0] | Order Food[0] | Options[2] | "
         "Go On-Line[4]- | Help[3] | [-1] | Exit[5]"},
        {210, 0, 0, false,  // the local player's own number selects nobody
         "Alex[-1] | [-1] | Casino Map[1] | My Stuff[0] | Options[2] | Go On-Line[4] | Help[3] | "
         "[-1] | Exit[5]"},
    };
    for (const auto& c : cases) {
        game.reset();
        // Each case gets a new game, so no menu or persona of the case before is left. The persona
        // and the waiter are set before the menu is opened, because its entries depend on them.
        game = std::make_unique<Casino>();
        SetPersona(c.persona);
        SetCurrentWaiter(c.waiter ? &waiter : nullptr);
        StartIn(c.room);
        OpenRightClickMenu(100, 60, c.player);
        EXPECT_EQ(Describe(Menu()), c.top) << c.room << " " << c.persona;
        EXPECT_FALSE(Menu().IsHidden());
        EXPECT_TRUE(Menu().Plane()->IsEnabled());
        EXPECT_EQ(Menu().Plane()->PlanePriority(), kRightClickPriority);
    }
}

TEST_F(WorldMenu, ThePossessionsSubMenuShowsTheMoneyAndEveryPossession) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    stuff->AddItem(2, 3);
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    PlayerCash::SetAmount(1234.5);
    OpenRightClickMenu(100, 60, -1);
    // The sub-menu can be read although the pointer has not been on its entry: opening the menu
    // has already filled it.
    PopupMenu* sub = Menu().PossessionsEntry()->SubMenu();
    ASSERT_NE(sub, nullptr);
    // A possession's entry has its kind as its id, 2 and 26 here, which is how a choice later
    // tells what to give. The money lines have -1 while no player is selected, so they cannot be
    // chosen.
    EXPECT_EQ(Describe(*sub),
              "Velkobucks[-1] | $1,234.50[-1] | My Hotel Room[-1] | A basic room[-1] | [-1] | "
              "Teddy Bear: 3[2] | Wedding Ring: 1[26]");
    // Built anew at each showing: a player selected makes the money givable.
    stuff->DeleteItem(stuff->Find(2));
    stuff->DeleteItem(stuff->Find(kStuffRing));
    Menu().Hide();
    // The sub-menu is fetched again below, because this showing builds new contents. With the last
    // possession gone its separator is gone too, and the selected player gives the money lines the
    // id 29.
    OpenRightClickMenu(100, 60, 5);
    EXPECT_EQ(Describe(*Menu().PossessionsEntry()->SubMenu()),
              "Velkobucks[29] | $1,234.50[29] | My Hotel Room[-1] | A basic room[-1]");
}

TEST_F(WorldMenu, TheFoodLinesTheirPricesAndOrdering) {
    RecordingWaiter waiter;
    SetCurrentWaiter(&waiter);
    StartIn(kFoodRoom);
    EXPECT_EQ(FoodPrice(kFoodRoom, 2), 1250.0);
    OpenRightClickMenu(100, 60, -1);
    PopupMenu* food = Menu().FoodEntry()->SubMenu();
    ASSERT_NE(food, nullptr);
    // The name is cut to 30 characters, so "Truffles and Champagne Sauce" ends as "Truffle". The
    // price is shown in whole units: 2.5 appears as $2, though the full 2.5 is charged below.
    EXPECT_EQ(Describe(*food),
              "   $10 Club Sandwich[1] | "
              "   $1,250 Lobster Thermidor with Truffle[2] | "
              "   $2 Coffee[3]");
    EXPECT_EQ(food->Entries()[0]->Label()->style.align, kAlignLeft | kAlignCentreVertical);
    // The first two cases lie on either side of the price of 10: 9.99 is refused and leaves the
    // cash alone, and exactly 10 is enough and leaves 0. The third shows the fraction being
    // charged: 5000 less 2.5 is 4997.5.
    const struct {
        double cash;
        int32_t food;
        double left;
        bool ordered;
    } cases[] = {{9.99, 1, 9.99, false}, {10.0, 1, 0.0, true}, {5000.0, 3, 4997.5, true}};
    for (const auto& c : cases) {
        PlayerCash::SetAmount(c.cash);
        // The waiter's records grow through the whole loop, so each case compares them with their
        // size before its own choice.
        const size_t orders = waiter.orders.size();
        const int refusals = waiter.refusals;
        Choose(food, c.food);
        EXPECT_EQ(PlayerCash::Amount(), c.left) << c.cash;
        EXPECT_EQ(waiter.orders.size() - orders, c.ordered ? 1u : 0u) << c.cash;
        EXPECT_EQ(waiter.refusals - refusals, c.ordered ? 0 : 1) << c.cash;
    }
    // The order holds the food's id 3 and -1, because the menu was opened with no player selected.
    EXPECT_EQ(waiter.orders.back(), std::make_pair(3, -1));
    // The cash spent is saved.
    EXPECT_EQ(app->settingsFile->GetDouble("Cash", 0), 4997.5);
}

TEST_F(WorldMenu, ThePlayerSubMenuOffersIgnoringAndPrivateChat) {
    StartIn(kRoomMap);
    OpenRightClickMenu(100, 60, 2);
    ASSERT_NE(Menu().PlayerEntry(), nullptr);
    EXPECT_EQ(Describe(*Menu().PlayerEntry()->SubMenu()), "Ignore[6] | Add to Private Chat[8]");
    // The player's entry stands before the food's.
    Menu().Hide();
    // Player -1 means nobody is selected. The menu is hidden and opened again because its entries
    // are made for the player given at opening.
    OpenRightClickMenu(100, 60, -1);
    EXPECT_EQ(Menu().PlayerEntry(), nullptr);
}

TEST_F(WorldMenu, TheTopLevelChoices) {
    StartIn(9600);
    std::vector<std::string> pages;
    host::SetHelpOpenHook([&pages](const std::string& page) {
        pages.push_back(page);
        return true;
    });
    OpenRightClickMenu(100, 60, -1);
    Choose(&Menu(), kMenuHelp);
    ASSERT_EQ(pages.size(), 1u);
    // Only the end of the path is compared, since the folder before it depends on where the data
    // lies.
    EXPECT_TRUE(EndsWith(pages[0], "/help/157.html")) << pages[0];  // the default context
    OpenRightClickMenu(100, 60, -1);
    Choose(&Menu(), kMenuMap);
    // The choice only notes the room to go to. The change itself happens in the next pass, which
    // is why the current room is checked after Pass.
    EXPECT_EQ(game->pendingRoom, kRoomMap);
    Pass();
    EXPECT_EQ(game->currentRoomNumber, kRoomMap);
    OpenRightClickMenu(100, 60, -1);
    Choose(&Menu(), kMenuExit);
    Pass(2);
    EXPECT_NE(game->quitDialog, nullptr);      // outside the intro the player is asked
    // The map's id is 1, so this passes 0, the id of the entries that merely open a sub-menu.
    // Neither this nor the dismissal may start a room change, so the pending room stays at -1.
    Menu().ItemChosen(&Menu(), kMenuMap - 1);  // ids of 0 or less do nothing
    Menu().ItemChosen(&Menu(), kMenuDismissed);
    EXPECT_EQ(game->pendingRoom, -1);
}

TEST_F(WorldMenu, GivingAPossessionToAPlayer) {
    StartIn(kRoomMap);
    TBStuff* stuff = Possessions();
    stuff->AddItem(5, 2);
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    OpenRightClickMenu(100, 60, 3);
    // This pointer is used for several choices, although Choose closes the menu after each.
    // Closing must therefore hide the sub-menu and not destroy it.
    PopupMenu* sub = Menu().PossessionsEntry()->SubMenu();
    Choose(sub, 5);
    // One choice gives one piece, so the count goes from 2 to 1.
    EXPECT_EQ(stuff->Find(5)->Count(), 1);
    // One ring of a pair is not given.
    Choose(sub, kStuffRing);
    EXPECT_EQ(stuff->Find(kStuffRing)->Quantity(), 1);
    // A pair is: what stays is one ring with the other player's name.
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    Choose(sub, kStuffRing);
    EXPECT_EQ(stuff->Find(kStuffRing)->Names(), std::vector<std::string>{"Player"});
    // Without a selected player nothing is given.
    Menu().selectedPlayer = -1;
    // The selected player is read when the choice is made and not when the menu was built: the
    // same sub-menu that gave an item above now gives nothing.
    Choose(sub, 5);
    EXPECT_EQ(stuff->Find(5)->Count(), 1);
}

TEST_F(WorldMenu, MoneyIsNotGivenAtTheTables) {
    // Each table room gets a new game, so the message box found is the one that this room's choice
    // opened.
    for (int32_t room : {450, 550, 710}) {
        game.reset();
        game = std::make_unique<Casino>();
        StartIn(room);
        OpenRightClickMenu(100, 60, 3);
        Choose(Menu().PossessionsEntry()->SubMenu(), kMenuMoney);
        ASSERT_NE(game->messageDialog, nullptr) << room;
        EXPECT_EQ(game->messageDialog->Title()->Text(), "No Gifts at the Tables");
        // The list's nodes do not carry the type of their object, so it is first cast to a plane,
        // and the dynamic cast then tells whether that plane is the money dialog. The walk proves
        // that the refusal came in place of the dialog, not on top of it.
        for (qorListNode* n = game->Room()->Planes().FirstNode(); n; n = n->next)
            EXPECT_EQ(dynamic_cast<GiveMoneyDialog*>(static_cast<qorPlane*>(n->object)), nullptr);
    }
}

class WorldMoney : public WorldMenu {
protected:
    // Opens the dialog by the player's own path: 100.00 in cash, player 3 selected, then the money
    // entry. The choice returns nothing, so the dialog is looked for among the room's planes. The
    // room holds it, and the pointer is good only until the dialog closes.
    GiveMoneyDialog* Open() {
        StartIn(kRoomMap);
        PlayerCash::SetAmount(100.0);
        OpenRightClickMenu(100, 60, 3);
        Choose(Menu().PossessionsEntry()->SubMenu(), kMenuMoney);
        for (qorListNode* n = game->Room()->Planes().FirstNode(); n; n = n->next)
            if (auto* d = dynamic_cast<GiveMoneyDialog*>(static_cast<qorPlane*>(n->object)))
                return d;
        // The null result lets the calling test stop at its own assertion.
        ADD_FAILURE() << "no money dialog";
        return nullptr;
    }
    void TypeText(const std::string& text) {
        // Plain char may be signed, and the cast keeps a character above 127 from arriving as a
        // negative key.
        for (char c : text) Type(static_cast<unsigned char>(c));
    }
};

// There is no decimal point to type: "1234" means 12.34. Signs, letters and dots are dropped, so
// "9.9" becomes "99" and then $0.99. Leading zeros go too, and at most 15 digits are kept, so the
// sixteenth key in the last case changes nothing.
TEST_F(WorldMoney, TheTypedDigitsAreHundredths) {
    const struct {
        const char* typed;
        const char* shown;
        const char* edit;
    } cases[] = {
        {"1234", "$12.34", "1234"},
        {"500", "$5.00", "500"},
        {"-5", "$0.05", "5"},
        {"abc", "$0.00", "0"},
        {"0012", "$0.12", "12"},
        {"9.9", "$0.99", "99"},
        {"1234567890123456", "$1,234,567,890,123.45", "123456789012345"},
    };
    for (const auto& c : cases) {
        game.reset();
        game = std::make_unique<Casino>();
        GiveMoneyDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->AmountText()->Text(), "$0.00");
        TypeText(c.typed);
        EXPECT_EQ(dialog->AmountText()->Text(), c.shown) << c.typed;
        EXPECT_EQ(dialog->Edit()->Text(), c.edit) << c.typed;
    }
    // The conversion guards itself as well, apart from the filter on typing: a negative number or
    // one that is not a number gives 0, and a fraction is cut off, not rounded.
    EXPECT_EQ(TypedHundredths("-3"), 0);
    EXPECT_EQ(TypedHundredths("nan"), 0);
    EXPECT_EQ(TypedHundredths("42.9"), 42);
}

TEST_F(WorldMoney, OkWithMoreThanTheCashWarnsAndStaysOpen) {
    GiveMoneyDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // This is one hundredth more than the 100.00 in hand, the smallest amount that must be
    // refused.
    TypeText("10001");  // 100.01
    Type(13);
    Pass(3);
    ASSERT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(game->messageDialog->Title()->Text(), "Not Enough Cash");
    EXPECT_EQ(game->messageDialog->PlanePriority(), 1001);
    // The warning also empties the input, so the digits typed next start a new amount and are not
    // added to "10001".
    EXPECT_EQ(dialog->Edit()->Text(), "");
    EXPECT_EQ(dialog->AmountText()->Text(), "$0.00");
    EXPECT_TRUE(dialog->IsEnabled());
    EXPECT_EQ(PlayerCash::Amount(), 100.0);
    // A fitting amount goes and the box with it.
    delete game->messageDialog;
    TypeText("2550");
    // Key 10 acts as OK just as 13 did above. The 2550 is 25.50, and 100 less that leaves 74.5.
    Type(10);
    Pass(3);
    EXPECT_EQ(PlayerCash::Amount(), 74.5);
    for (qorListNode* n = game->Room()->Planes().FirstNode(); n; n = n->next)
        EXPECT_EQ(dynamic_cast<GiveMoneyDialog*>(static_cast<qorPlane*>(n->object)), nullptr);
    EXPECT_EQ(app->settingsFile->GetDouble("Cash", 0), 74.5);
}

TEST_F(WorldMoney, CancelAndAZeroAmountGiveNothing) {
    for (int key : {27, 13}) {
        game.reset();
        game = std::make_unique<Casino>();
        GiveMoneyDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        // For Cancel an amount that could be paid is typed first, so unchanged cash proves that
        // the key dropped it. For OK nothing is typed and the amount is 0, which closes the dialog
        // without a warning.
        if (key == 27) TypeText("500");
        Type(key);
        Pass(3);
        EXPECT_EQ(PlayerCash::Amount(), 100.0) << key;
        EXPECT_EQ(game->messageDialog, nullptr) << key;
        for (qorListNode* n = game->Room()->Planes().FirstNode(); n; n = n->next)
            EXPECT_EQ(dynamic_cast<GiveMoneyDialog*>(static_cast<qorPlane*>(n->object)), nullptr)
                << key;
    }
}

TEST_F(WorldMenu, ARightPressOpensTheMenuAtThePointerAndGoldenFrameWithTheSubMenu) {
    StartIn(kRoomMap);
    // The money and the possession appear in the sub-menu and so in the stored picture; changing
    // either value changes the frame that is compared below.
    PlayerCash::SetAmount(2500);
    Possessions()->AddItem(3, 2);
    EXPECT_TRUE(RightPress(60, 60));
    ASSERT_NE(TheRightClickMenu(), nullptr);
    EXPECT_EQ(Menu().left, 60);
    EXPECT_EQ(Menu().top, 60);
    // The pointer on the possessions entry opens its sub-menu beside it.
    PopupMenuItemExpandable* stuff = Menu().PossessionsEntry();
    // The middle of the entry is used, worked out from its own edges, so the test does not depend
    // on where the menu places it.
    Move((stuff->left + stuff->right) / 2, (stuff->top + stuff->bottom) / 2);
    PopupMenu* sub = stuff->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->IsHidden());
    // The sub-menu starts exactly at the right edge of its entry, so the pointer can pass from one
    // to the other without a gap.
    EXPECT_EQ(sub->left, stuff->right);
    Pass();
    Paint();
    EXPECT_TRUE(ShownFrameMatches("menu_possessions"));
    // Away from the menu the sub-menu goes, and a left press there closes the menu.
    Move(600, 20);
    EXPECT_TRUE(sub->IsHidden());
    LeftPress(600, 20);
    EXPECT_TRUE(Menu().IsHidden());
    // Closing also disables the menu's plane and does not just hide the menu.
    EXPECT_FALSE(Menu().Plane()->IsEnabled());
}

TEST_F(WorldMenu, NoMenuInTheIntro) {
    StartIn(kRoomMap);
    // Only the room's number is changed, while the map stays loaded. That is enough, because the
    // press is judged by this number: it is not taken, and no menu is created at all.
    game->currentRoomNumber = kRoomIntro;
    EXPECT_FALSE(RightPress(60, 60));
    EXPECT_EQ(TheRightClickMenu(), nullptr);
}

}  // namespace
}  // namespace worldtest
