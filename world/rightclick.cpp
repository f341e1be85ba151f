/*
 * Opens a pop-up menu on a right click, fills it from the player's money and possessions, the
 * room's food and the player clicked on, and carries out the choice. The menu is created once and
 * reused while it is alive, but Show rebuilds the sub-menus at each opening, because they depend
 * on selectedPlayer and on what is held at that moment. ItemChosen passes a command on according
 * to the menu it came from. Giving money runs through a dialog whose script sits on a shared
 * hidden prop. Food orders and money gifts both set the cash, save it and then announce it.
 */
#include "world/rightclick.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "engine/widgets/text.h"
#include "online/textpattern.h"
#include "world/playercash.h"
#include "world/possessions.h"
#include "world/session.h"

namespace {

RightClickMenu* g_menu = nullptr;
// Goes to IsAlive together with g_menu, so the pointer alone is not taken as proof that the menu
// still exists.
int32_t g_menuSerial = 0;
FoodWaiter* g_waiter = nullptr;

// The carrier of the money dialog's script.
qorProp* g_carrier = nullptr;
// Serves g_carrier as g_menuSerial serves the menu.
int32_t g_carrierSerial = 0;

// Rooms where money is not given.
bool NoMoneyRoom(int32_t room) {
    static constexpr int32_t kRooms[] = {400, 450, 500, 550, 600, 700, 710, 720, 10020};
    for (int32_t r : kRooms)
        if (r == room) return true;
    return false;
}

std::string TextOr(const MessageKey& key, const char* fallBack) {
    std::string text = key.GetText();
    return text.empty() ? std::string(fallBack) : text;
}

std::string Currency(double amount, size_t characters) {
    // The extra byte is for the terminating zero; resizing to the returned length drops what was
    // not used.
    std::string buffer(characters + 1, '\0');
    const size_t n = FormatCurrency(buffer.data(), buffer.size(), amount);
    buffer.resize(n);
    return buffer;
}

int32_t CurrentRoomNumber() {
    qorGame* game = qorGame::Instance();
    return game ? game->currentRoomNumber : -1;
}

// Shows an information box with a title and a text, unless one is open; null then.
InfoBox* ShowInfoBox(const std::string& title, const std::string& text) {
    qorGame* game = qorGame::Instance();
    if (!game || game->messageDialog) return nullptr;
    auto* box = new InfoBox();
    game->messageDialog = box;
    box->Open();
    box->SetTitle(title.c_str());
    box->SetMessage(text.c_str());
    return box;
}

}  // namespace

FoodWaiter* CurrentWaiter() { return g_waiter; }
void SetCurrentWaiter(FoodWaiter* waiter) { g_waiter = waiter; }

RightClickMenu* TheRightClickMenu() {
    return qorFeature::IsAlive(g_menu, g_menuSerial) ? g_menu : nullptr;
}

// ---------------------------------------------------------------------------------------
// The handler

bool RightClickHandler::HandleEvent(qorEvent& event) {
    qorGame* game = qorGame::Instance();
    if (!game || game->currentRoomNumber == kRoomIntro) return false;
    if (event.type != qorEvent::kButtonDown || !(event.modifiers & qorEvent::kRightButton))
        return false;
    // Has to come before the search, since both the hit test and the menu's position use the
    // event's coordinates.
    event.Unlocalize();
    int32_t player = -1;
    if (qorRoom* room = game->Room())
        if (qorPlane* plane = room->RoomPlane())
            for (qorListNode* n = plane->CastList().FirstNode(); n; n = n->next) {
                auto* feature = static_cast<qorFeature*>(n->object);
                // Features that belong to no player are passed over. The first player's feature in
                // the cast list that accepts the click decides; if none does, the menu opens with
                // player -1.
                const int32_t number = feature ? session::PlayerOfFeature(*feature) : -1;
                if (number < 0) continue;
                if (feature->OnMeEvent(event)) {
                    player = number;
                    break;
                }
            }
    OpenRightClickMenu(event.x, event.y, player);
    event.Claim();
    return true;
}

void OpenRightClickMenu(int32_t x, int32_t y, int32_t player) {
    qorGame* game = qorGame::Instance();
    if (!game || !game->Room() || game->currentRoomNumber == kRoomIntro) return;
    // A click on the player's own figure counts as a click on nobody, so the menu does not offer
    // gifts to oneself.
    if (player == session::MyPlayerNumber()) player = -1;
    RightClickMenu* menu = TheRightClickMenu();
    if (!menu) {
        // The plane and the fixed entries are made once with the menu; later openings only move it
        // and rebuild its sub-menus.
        auto* plane = new qorPlane(Window::Main(), false, kRightClickPriority);
        game->Room()->AddPlane(plane);
        menu = new RightClickMenu();
        menu->SetPlane(plane);
        menu->Hide();
        // Entries with the id -1 only inform: ItemChosen drops ids of 0 or less.
        menu->AppendItem(FillPattern("%s", {session::MyName()}).c_str(), -1);
        menu->AppendSeparator(-1);
        menu->AppendItem(TextOr({0, 56, 5, 1, 1}, "-map-").c_str(), kMenuMap);
        menu->AppendItem(TextOr({0, 56, 12, 1, 1}, "-options-").c_str(), kMenuOptions);
        menu->AppendItem(TextOr({0, 56, 6, 1, 1}, "-internet-").c_str(), kMenuGoOnline);
        menu->AppendItem(TextOr({0, 56, 13, 1, 1}, "-help-").c_str(), kMenuHelp);
        menu->AppendSeparator(-1);
        menu->AppendItem(TextOr({0, 56, 8, 1, 1}, "-exit-").c_str(), kMenuExit);
    }
    // Must be set before Show, which builds the sub-menus from it.
    menu->selectedPlayer = player;
    menu->Open(x, y);
    menu->SetPriority(kRightClickPriority);
    menu->Show();

    const VApplication* app = VApplication::Instance();
    // Without an application object the player counts as having no persona.
    const bool noPersona = !app || app->settings.persona == -1;
    const int32_t room = game->currentRoomNumber;
    const bool hotel = room == 200 || room == 210 || room == 211;
    auto enable = [menu](int32_t id, bool on) {
        if (PopupMenuItem* entry = menu->FindItem(id)) on ? entry->Enable() : entry->Disable();
    };
    enable(kMenuGoOnline, !noPersona);
    // The map entry is off in the map room for everybody and, for a player without a persona, also
    // in rooms 200, 210 and 211. In room 210 with a persona it is on.
    enable(kMenuMap, !(noPersona && hotel) && room != kRoomMap);
}

// ---------------------------------------------------------------------------------------
// The menu

RightClickMenu::RightClickMenu() {
    g_menu = this;
    g_menuSerial = Serial();
}

RightClickMenu::~RightClickMenu() {
    // Only the menu that is registered clears the pointer, so a newer one would keep its place.
    if (g_menu == this) g_menu = nullptr;
}

void RightClickMenu::Hide() {
    // The plane goes off with the menu; Show turns it on again.
    if (qorPlane* plane = Plane()) plane->Disable();
    PopupMenu::Hide();
}

PopupMenuItemExpandable* RightClickMenu::NewSubMenu(const std::string& text,
                                                    const PopupMenuItem* after) {
    auto* entry = new PopupMenuItemExpandable();
    entry->SetText(text.c_str());
    // Choosing the heading itself does nothing, since ItemChosen drops the id 0.
    entry->commandId = 0;
    InsertButtonAfter(entry, after);
    auto* sub = new PopupMenu();
    sub->Hide();
    sub->OpenBeside(entry);
    return entry;
}

void RightClickMenu::BuildPossessions() {
    // Made anew at each opening, because the caption, the money lines' id and the quantities may
    // all have changed. ItemChosen compares menus through this pointer, so it is replaced straight
    // away.
    delete possessions_;  // its sub-menu goes with it
    const bool selected = selectedPlayer >= 0;
    possessions_ =
        NewSubMenu(MessageKey(0, 56, 7, 1, selected ? 2 : 1).GetText(), FindItem(kMenuMap));
    PopupMenu* sub = possessions_->SubMenu();
    // With a player selected, both money lines lead to the money dialog; otherwise they cannot be
    // chosen.
    const int32_t moneyId = selected ? kMenuMoney : -1;
    sub->AppendItem(FillPattern("%s", {TextOr({370, 64, 2, 208, 1}, "-velkobucks-")}).c_str(),
                    moneyId);
    sub->AppendItem(FillPattern("%s", {Currency(PlayerCash::Amount(), 32)}).c_str(), moneyId);
    const TBStuff* stuff = Possessions();
    if (!stuff) return;
    const auto& items = stuff->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const StuffItem& item = *items[i];
        const std::string name = stuff->GetItemName(item.Kind());
        if (item.Kind() == kStuffHotelRoom) {
            sub->AppendItem(name.c_str(), -1);
            const int32_t q = item.Quantity();
            const std::string level =
                q >= 0 && q <= 255 ? MessageKey(0, 61, 7, 208, static_cast<uint8_t>(q)).GetText()
                                   : std::string();
            sub->AppendItem(level.empty() ? "-could be better-" : level.c_str(), -1);
            // The separator is left out when the hotel room is the last item.
            if (i + 1 < items.size()) sub->AppendSeparator(-1);
        } else {
            char line[64];
            std::snprintf(line, sizeof line, "%s: %d", name.c_str(), item.Quantity());
            // The kind serves as the command id, and ChoosePossession gets it back. A line longer
            // than 63 characters is cut by snprintf.
            sub->AppendItem(line, item.Kind());
        }
    }
}

double FoodPrice(int32_t room, int32_t food) {
    // Text that does not begin with a number gives a price of 0.
    return std::atof(
        MessageKey(static_cast<uint16_t>(room), 56, 30, 1, static_cast<uint8_t>(food)).GetText());
}

std::string FoodLine(int32_t room, int32_t food) {
    std::string price = Currency(FoodPrice(room, food), 9);
    // Cuts the last three characters of the formatted price. The test keeps the unsigned size from
    // wrapping round when there are fewer than three.
    price.resize(price.size() >= 3 ? price.size() - 3 : 0);
    const std::string name =
        MessageKey(static_cast<uint16_t>(room), 56, 42, 1, static_cast<uint8_t>(food)).GetText();
    // Price and name share 36 characters: a price of 4 leaves 32 for the name, and the precision
    // in the format cuts the rest. A negative precision would count as none at all, hence the test
    // for it below.
    const int room_for_name = 36 - static_cast<int>(price.size());
    char line[128];
    std::snprintf(line, sizeof line, "   %s %.*s", price.c_str(),
                  room_for_name < 0 ? 0 : room_for_name, name.c_str());
    return line;
}

void RightClickMenu::BuildFood() {
    delete food_;
    // Cleared before the early return, because ItemChosen tests this pointer and must not meet the
    // deleted entry.
    food_ = nullptr;
    if (!CurrentWaiter()) return;
    food_ = NewSubMenu(MessageKey(0, 56, 42, 1, 1).GetText(), possessions_);
    PopupMenu* sub = food_->SubMenu();
    const int32_t room = CurrentRoomNumber();
    // The first food's message tells how many there are. Foods count from 1, and the number is
    // both the text's sequence number and the command id, where 0 would be dropped.
    const int32_t foods = MessageKey(static_cast<uint16_t>(room), 56, 42, 1, 1).SequenceCount();
    for (int32_t i = 1; i <= foods; ++i) {
        PopupMenuItem* line = sub->AppendItem(FoodLine(room, i).c_str(), i);
        if (qorText* label = line->Label()) {
            label->style.align = kAlignLeft | kAlignCentreVertical;
            label->MarkChanged();
        }
    }
}

void RightClickMenu::BuildPlayer() {
    delete player_;
    // Stays null when nobody is selected, so ItemChosen skips this sub-menu.
    player_ = nullptr;
    if (selectedPlayer < 0) return;
    player_ = NewSubMenu(MessageKey(0, 56, 35, 1, 3).GetText(), possessions_);
    PopupMenu* sub = player_->SubMenu();
    // Each of the two pairs offers only the opposite of the present state; the other wording comes
    // up at the next opening.
    if (session::IsIgnored(selectedPlayer))
        sub->AppendItem(MessageKey(0, 56, 35, 1, 2).GetText(), kMenuUnignore);
    else
        sub->AppendItem(MessageKey(0, 56, 35, 1, 1).GetText(), kMenuIgnore);
    if (session::IsPrivateRecipient(selectedPlayer))
        sub->AppendItem(MessageKey(0, 56, 35, 1, 5).GetText(), kMenuRemovePrivate);
    else
        sub->AppendItem(MessageKey(0, 56, 35, 1, 4).GetText(), kMenuAddPrivate);
}

void RightClickMenu::Show() {
    // Goes first, because the food and player entries are inserted after the possessions entry it
    // creates.
    BuildPossessions();
    BuildFood();
    BuildPlayer();
    PopupMenu::Show();
    if (qorPlane* plane = Plane()) plane->Enable();
}

void RightClickMenu::ItemChosen(PopupMenu* menu, int32_t commandId) {
    if (commandId <= 0) return;
    // The sub-menus' ids overlap: 2 is a food in one and a kind of possession in another. Only the
    // menu tells them apart.
    if (menu == this) {
        ChooseTop(commandId);
    } else if (possessions_ && menu == possessions_->SubMenu()) {
        ChoosePossession(commandId);
    } else if (food_ && menu == food_->SubMenu()) {
        ChooseFood(commandId);
    } else if (player_ && menu == player_->SubMenu()) {
        ChoosePlayerCommand(commandId);
    }
}

void RightClickMenu::ChooseTop(int32_t commandId) {
    qorGame* game = qorGame::Instance();
    if (!game) return;
    switch (commandId) {
    // The room is only noted as pending here, not changed.
    case kMenuMap: game->pendingRoom = kRoomMap; break;
    case kMenuOptions:
        // later: options sheet
        std::fprintf(stderr, "tromble: the options sheet is not built yet\n");
        break;
    case kMenuHelp: Window::OpenHelp(game->helpContext); break;
    case kMenuGoOnline: session::StartOnline(); break;
    case kMenuExit:
        if (Application* app = Application::Instance()) app->PostQuitMessage(0);
        break;
    default: break;
    }
}

void RightClickMenu::ChoosePossession(int32_t commandId) {
    const int32_t player = selectedPlayer;
    // Without a player selected there is nobody to receive anything, so the lines only show what
    // is held.
    if (player < 0) return;
    TBStuff* stuff = Possessions();
    // Handled before the test for possessions, since giving money does not need them.
    if (commandId == kMenuMoney) {
        if (NoMoneyRoom(CurrentRoomNumber())) {
            ShowInfoBox(MessageKey(0, 27, 1, 490, 6).GetText(),
                        MessageKey(0, 27, 1, 490, 7).GetText());
        } else {
            // No pointer is kept: the dialog disposes of itself after it is accepted or cancelled.
            new GiveMoneyDialog(player);
        }
        return;
    }
    if (!stuff) return;
    if (commandId == kStuffRing) {
        const StuffItem* rings = stuff->Find(kStuffRing);
        // A ring can be given only while exactly two are held. The exchange leaves one, so it
        // cannot be repeated with that one.
        if (!rings || rings->Quantity() != 2) return;
    }
    // An article goes out singly with value 1, a name kind with 0, and a value kind with -1, which
    // stands for whichever comes first. The hotel room does not get here, as its lines have the id
    // -1.
    const int32_t value = commandId < kStuffRing ? 1 : (IsNameKind(commandId) ? 0 : -1);
    if (!stuff->GiveItem(commandId, value, player)) return;
    if (commandId == kStuffRing) {
        // GiveItem took one of the two rings; the rest go here, so the receiver's name becomes the
        // only one. HandleNetMsg does the same with the giver's name on the other side.
        while (stuff->RemoveItem(kStuffRing, StuffArg::None())) {
        }
        stuff->AddItemRef(kStuffRing, StuffArg::Name(session::PlayerName(player)));
    }
}

void RightClickMenu::ChooseFood(int32_t food) {
    FoodWaiter* waiter = CurrentWaiter();
    if (!waiter) return;
    // Read again from the room's texts, since the menu line holds a shortened price.
    const double price = FoodPrice(CurrentRoomNumber(), food);
    const double cash = PlayerCash::Amount();
    // Cash equal to the price is enough and leaves 0.
    if (price <= cash) {
        const double left = cash - price;
        PlayerCash::SetAmount(left < 0 ? 0 : left);
        PlayerCash::Save(false);
        // Is given no amount, so it follows the change of the cash.
        session::SendBankrollToAll();
        waiter->Order(food, selectedPlayer >= 0 ? selectedPlayer : -1);
    } else {
        waiter->CannotAfford();
    }
}

void RightClickMenu::ChoosePlayerCommand(int32_t commandId) {
    const int32_t player = selectedPlayer;
    switch (commandId) {
    case kMenuIgnore: session::IgnorePlayer(player); break;
    case kMenuUnignore: session::UnignorePlayer(player); break;
    case kMenuAddPrivate: session::AddPrivateRecipient(player); break;
    case kMenuRemovePrivate: session::RemovePrivateRecipient(player); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------
// Giving money

int64_t TypedHundredths(const char* text) {
    // The typed digits are hundredths: "12345" stands for 123.45. Only the leading number counts,
    // so "12x" gives 12.
    const double v = std::atof(text ? text : "");
    // Catches negative values and one that is not a number. Together with the upper limit it keeps
    // the conversion below in range, as converting a double that does not fit is undefined.
    if (!(v >= 0.0)) return 0;
    // Beyond what the edit box can hold (15 digits) nothing is kept.
    if (v >= 1e15) return 999999999999999LL;
    return static_cast<int64_t>(std::trunc(v));
}

GiveMoneyDialog::GiveMoneyDialog(int32_t player) : AutoViewGroup(true, 0), player_(player) {
    Layout(4);
    auto* script = new GiveMoneyDialogScript(this);
    // The reference lets the destructor find out whether the script still exists.
    script_ = ScriptRef(script);
    SetCaller(script);
    // The numbers 1 and 2 are the states that ChangeState of the script acts on: accept and
    // cancel.
    MapButton(ResultCode(DialogButton::kOK), 1);
    MapButton(ResultCode(DialogButton::kCancel), 2);
    font = kDialogFont;
    SetTitle(MessageKey(0, 27, 1, 490, 5).GetText());

    edit_ = new EditBox();
    edit_->SetPlane(this);
    edit_->Init();
    // Matches the largest value TypedHundredths returns. A double holds whole numbers of 15 digits
    // exactly, so no digit is lost on the way.
    edit_->SetMaxLength(15);
    edit_->editable = true;
    edit_->SetText("");
    // The edit box only collects the keys and stays out of sight; the player sees amountText_,
    // which ShowAmount fills from it.
    edit_->MoveTo(-1000, -1000);
    edit_->Show();

    amountText_ = new qorText();
    amountText_->SetPlane(this);
    amountText_->Init();
    amountText_->SetText(Currency(0.0, 9).c_str());
    amountText_->SetWidth(Width() - 60);
    amountText_->MoveTo(30, 160);
    amountText_->SetFont(kDialogFont);
    amountText_->Show();

    AddView(edit_, true);
    AddView(amountText_, true);
    font = kDialogFont;
    SetMessage(FillPattern("%s %s", {MessageKey(0, 27, 1, 435, 5).GetText(),
                                     Currency(PlayerCash::Amount(), 31)})
                   .c_str());
    SetPriority(1000);
    Enable();
}

GiveMoneyDialog::~GiveMoneyDialog() {
    // The script goes with its dialog.
    if (auto* script = static_cast<GiveMoneyDialogScript*>(script_.Get())) {
        // The script must let go of the dialog before the dialog is gone. The prop is shared, so
        // its script is taken off only if it is still this one, not that of a later dialog.
        script->Forget();
        if (qorFeature::IsAlive(g_carrier, g_carrierSerial) && g_carrier->Script() == script)
            g_carrier->SetScript(nullptr);
    }
}

double GiveMoneyDialog::Amount() const {
    // "250" gives 2.5; without an edit box the amount is 0.
    return static_cast<double>(TypedHundredths(edit_ ? edit_->Text().c_str() : "")) / 100.0;
}

void GiveMoneyDialog::ShowAmount() {
    const int64_t hundredths = TypedHundredths(edit_->Text().c_str());
    amountText_->SetText(Currency(static_cast<double>(hundredths) / 100.0, 39).c_str());
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(hundredths));
    // Writing the number back tidies what was typed: "007" becomes "7", and an empty box becomes
    // "0".
    edit_->SetText(digits);
}

bool GiveMoneyDialog::HandleEvent(qorEvent& event) {
    // The base handler may end the dialog. After that call no member may be touched unless the
    // guard says it is still alive.
    RunGuard guard(*this);
    const bool claimed = AutoViewGroup::HandleEvent(event);
    if (!guard.Alive() || event.type != qorEvent::kChar) return claimed;
    // Line feed and carriage return both accept and escape cancels. They only set the result; the
    // money moves later, in Accept.
    if (event.key == 10 || event.key == 13) {
        result = ResultCode(DialogButton::kOK);
    } else if (event.key == 27) {
        result = ResultCode(DialogButton::kCancel);
    } else {
        // Runs after the base handler, so a key that handler passed to the edit box is already in
        // its text.
        ShowAmount();
    }
    return claimed;
}

void GiveMoneyDialog::Accept() {
    const double amount = Amount();
    const double cash = PlayerCash::Amount();
    if (amount > cash) {
        // The box is missing when another dialog is open, but the entry is reset all the same. Its
        // priority is one above this dialog's 1000.
        if (InfoBox* box = ShowInfoBox(MessageKey(0, 27, 1, 490, 3).GetText(),
                                       FillPattern("%s", {MessageKey(0, 27, 1, 490, 4).GetText()})))
            box->SetPriority(1001);
        edit_->SetText("");
        amountText_->SetText(Currency(0.0, 9).c_str());
        // The dialog stays in use after a refusal, so that another amount can be typed.
        Enable();
        return;
    }
    // An amount of 0 sends nothing and just closes the dialog.
    if (amount > 0.0) {
        session::SendMoneyGift(player_, amount);
        const double left = cash - amount;
        PlayerCash::SetAmount(left < 0 ? 0 : left);
        PlayerCash::Save(false);
        session::SendBankrollToAll();
    }
    // Put off rather than deleted here, because this call comes from the dialog's own script,
    // which the dialog takes along when it goes.
    DisposeLater(this);
}

GiveMoneyDialogScript::GiveMoneyDialogScript(GiveMoneyDialog* dialog) : dialog_(dialog) {
    // The prop is made for the first dialog, or again if the earlier one is gone, and stays
    // hidden; it exists to carry the script.
    if (!qorFeature::IsAlive(g_carrier, g_carrierSerial)) {
        g_carrier = new qorProp();
        g_carrierSerial = g_carrier->Serial();
        g_carrier->Init();
        g_carrier->Hide();
    }
    g_carrier->SetScript(this);
}

void GiveMoneyDialogScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    GiveMoneyDialog* dialog = dialog_;
    // Null once the dialog has let go of the script, so a late change of state does nothing.
    if (!dialog) return;
    if (newState == 1) {
        dialog->Accept();
    } else if (newState == 2) {
        // Cancelling leaves the cash untouched.
        DisposeLater(dialog);
    }
}
