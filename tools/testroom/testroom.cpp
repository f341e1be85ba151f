/*
 * Runs a one-room game that exercises the engine's widgets, actors, scripts and sound.
 * TestRoomGame::NewRoom creates the room, and Init fills it with texts, buttons, a rolling chip
 * and a talking dealer. Clicks, keys 1 to 5 and scripts all end in the same public operations of
 * EngineTestRoom. The open dialog and menu are tracked in file-level pointers, because they can
 * close without the room being told.
 */
#include "tools/testroom/testroom.h"

#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/talker.h"
#include "engine/widgets/text.h"

namespace testroom {

namespace {

// The room's texts: message (9500, 2, verb, cond, 1).
const char* Label(uint16_t verb, uint16_t cond) {
    return MessageKey(kRoomNumber, 2, verb, cond, 1).GetText();
}

// The values serve both as menu command ids and as the cond of each entry's text. OpenMenu loops
// from kSmile to kWink, so those must stay consecutive.
enum Command : int32_t { kSmile = 1, kLaugh, kSurprise, kWink, kHello };

// A button of the panel: its click calls one of the room's operations.
class RoomButton : public qorButton {
public:
    // The buttons keep a reference to the room and must not be clicked after it is gone.
    RoomButton(EngineTestRoom& room, void (EngineTestRoom::*action)())
        : room_(room), action_(action) {}
    void Choose() override { (room_.*action_)(); }

private:
    EngineTestRoom& room_;
    void (EngineTestRoom::*action_)();
};

// Set by the box's constructor and cleared by its destructor, so it needs no serial check as
// g_menu does.
ViewGroup* g_dialog = nullptr;

// The dialog box of the Dialog button: OK (also the Enter key, as its text says) and
// Cancel both close it.
class TestDialog : public ViewGroup {
public:
    TestDialog() : ViewGroup(true, 0) { g_dialog = this; }
    ~TestDialog() override {
        // The test keeps a box that dies late from clearing the pointer to a newer one.
        if (g_dialog == this) g_dialog = nullptr;
    }
    void Layout(int32_t type) override {
        ViewGroup::Layout(type);
        // The key is set after the base layout, and only when that layout has an OK button.
        if (GroupViewButton* ok = Button(DialogButton::kOK)) ok->hotKeys[1] = '\r';
    }
    // Disposal is deferred because the call arrives while the box is still at work. Until the
    // destructor runs g_dialog stays set, so OpenDialog refuses a second box.
    void OnOK() override { DisposeLater(this); }
    void OnCancel() override { DisposeLater(this); }
};

// Rolls the chip to the right end of the table and back, for ever.
class RollScript : public qorScript {
public:
    static constexpr int32_t kLeft = 60;
    static constexpr int32_t kRight = 380;
    static constexpr int32_t kY = 428;
    // The roll covers 380 - 60 = 320 pixels, so 160 steps move the chip 2 pixels each.
    static constexpr int32_t kSteps = 160;

    void ChangeState(int32_t newState) override {
        qorScript::ChangeState(newState);
        auto* chip = dynamic_cast<qorActor*>(Client());
        if (!chip) return;
        // The script is the motion's client, so the end of the roll cues it into the next state: 0
        // rolls right, 1 rolls left.
        chip->SetMotion(new MoveToIn(this, newState == 0 ? kRight : kLeft, kY, kSteps));
        // Calls the base directly: this override would take -1 as another roll to the left and
        // replace the motion just set.
        if (newState == 1) qorScript::ChangeState(-1);  // the next cue rolls right again
    }
};

// Lets the room settle, then the dealer greets the player.
class GreetScript : public qorScript {
public:
    void ChangeState(int32_t newState) override {
        qorScript::ChangeState(newState);
        // The delay's end cues state 1, which speaks.
        if (newState == 0) SetTicks(kGreetingDelay);
        if (newState == 1)
            if (auto* room = dynamic_cast<EngineTestRoom*>(Client())) room->Speak();
    }
};

// The menu can go away by itself and leave this pointer stale, so Menu() checks it together with
// the serial before handing it out.
PopupMenu* g_menu = nullptr;
int32_t g_menuSerial = 0;

}  // namespace

EngineTestRoom::EngineTestRoom() { SetPic(kPicture); }

// The music sound belongs to the game and would play on after the room without this.
EngineTestRoom::~EngineTestRoom() {
    if (qorGame* game = qorGame::Instance())
        if (game->musicSound) game->musicSound->Stop(false);
}

Talker* EngineTestRoom::Dealer() const {
    return dealer_ && qorFeature::IsAlive(dealer_, dealerSerial_) ? dealer_ : nullptr;
}

void EngineTestRoom::Init() {
    qorRoom::Init();
    // The same show every time: the head's blinks and fidgets come from the scene's
    // generator.
    SceneRandom().Seed(kRoomNumber);
    MakeTexts();
    MakeButtons();
    MakeChip();
    dealer_ = new Talker();
    dealerSerial_ = dealer_->Serial();
    dealer_->SetView(kDealerView);
    dealer_->MoveTo(kDealerX, kDealerY);
    dealer_->SetPriority(50);
    dealer_->clickNoun = kDealerClickNoun;
    dealer_->Init();
    dealer_->Show();
    dealer_->SetName("Dealer Dan");
    SetScript(new GreetScript());
    // musicOn_ starts false, so this first toggle starts the music.
    ToggleMusic();
    // Ready: the player's clicks and keys count from now on.
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

void EngineTestRoom::MakeTexts() {
    auto* title = new qorText();
    title->SetFont(kDialogFont);
    title->SetWidth(600);
    title->SetHeight(24);
    title->style.align = kAlignLeft | kAlignCentreVertical;
    title->SetTextColor(0xF4ECD4);
    title->SetText(Label(2, 1));
    title->MoveTo(20, 8);
    title->SetPriority(kTextPriority);
    title->Init();

    auto* info = new qorText();
    info->SetFont(kDefaultFont);
    info->SetWidth(176);
    info->SetHeight(88);
    info->style.wordWrap = true;
    info->style.align = kAlignCentre | kAlignTop;
    info->SetTextColor(0x182860);
    info->SetText(Label(2, 8));
    info->MoveTo(432, 72);
    info->SetPriority(kTextPriority);
    info->Init();
}

void EngineTestRoom::MakeButtons() {
    // The order must match the label conds 2 to 6, the keys 1 to 5 and the indexes of PanelButton.
    void (EngineTestRoom::*actions[])() = {&EngineTestRoom::Speak, &EngineTestRoom::OpenDialog,
                                           &EngineTestRoom::OpenMenu, &EngineTestRoom::ToggleMusic,
                                           &EngineTestRoom::PlayEffect};
    for (int32_t i = 0; i < 5; ++i) {
        auto* button = new RoomButton(*this, actions[i]);
        button->SetView(kButtonView);
        button->SetFonts(kDialogFont);
        button->SetText(Label(2, static_cast<uint16_t>(2 + i)));
        button->hotKeys[1] = static_cast<char>('1' + i);
        // Rows are 38 pixels apart, from 166 for the first button to 318 for the fifth.
        button->MoveTo(484, 166 + 38 * i);
        button->SetPriority(kButtonPriority);
        button->Init();
        button->Show();
        buttons_[i] = button;
    }
}

void EngineTestRoom::MakeChip() {
    auto* chip = new qorActor();
    chip->SetView(kChipView);
    chip->MoveTo(RollScript::kLeft, RollScript::kY);
    chip->SetPriority(30);
    chip->cycleSpeed = 3;
    chip->moveSpeed = 1;
    chip->cursorType = kCursorNone;
    chip->Init();
    chip->Show();
    chip->SetCycle(new qorForward());
    chip->SetScript(new RollScript());
}

bool EngineTestRoom::HandleEvent(qorEvent& event) {
    if (event.IsClaimed() || event.type != qorEvent::kChar) return qorRoom::HandleEvent(event);
    // '1' gives 0 and '5' gives 4; '0' gives -1 and '6' gives 5, which go to the base room.
    const int32_t index = event.key - '1';
    if (index < 0 || index >= 5 || !buttons_[index]) return qorRoom::HandleEvent(event);
    buttons_[index]->Choose();
    event.Claim();
    return true;
}

void EngineTestRoom::Speak() {
    Talker* dealer = Dealer();
    if (!dealer) return;
    dealer->Say(MessageKey(kRoomNumber, 1, 1, static_cast<uint16_t>(nextLine_), 1));
    // Cycles 1, 2, 3, 1: at 3 the remainder is 0, plus 1. With no live dealer the line does not
    // advance.
    nextLine_ = nextLine_ % 3 + 1;
}

ViewGroup* EngineTestRoom::Dialog() const { return g_dialog; }

PopupMenu* EngineTestRoom::Menu() const {
    return g_menu && qorFeature::IsAlive(g_menu, g_menuSerial) ? g_menu : nullptr;
}

void EngineTestRoom::OpenDialog() {
    // One box at a time: not over the room's own box, nor over the game's quit dialog.
    qorGame* game = qorGame::Instance();
    if (g_dialog || (game && game->quitDialog)) return;
    auto* box = new TestDialog();
    box->Layout(4);
    box->SetTitle(Label(3, 1));
    box->SetMessage(Label(3, 2));
    box->MoveTo(150, 90);
}

void EngineTestRoom::OpenMenu() {
    // The old menu is only queued for disposal; g_menu and its serial move on to the new one at
    // once.
    if (PopupMenu* open = Menu()) DisposeLater(open);
    auto* menu = new TestRoomMenu(*this);
    g_menu = menu;
    g_menuSerial = menu->Serial();
    menu->Open(560, 166);
    // Over the buttons and texts it covers.
    menu->SetPriority(kMenuPriority);
    for (int32_t id = kSmile; id <= kWink; ++id)
        menu->AppendItem(Label(4, static_cast<uint16_t>(id)), id);
    menu->AppendSeparator(-1);
    menu->AppendItem(Label(4, kHello), kHello);
    menu->Show();
}

// An id without a case, such as the one for a dismissed menu, does nothing.
void EngineTestRoom::MenuChosen(int32_t commandId) {
    Talker* dealer = Dealer();
    if (!dealer) return;
    switch (commandId) {
    case kSmile: dealer->ShowEmotion(kEmotionSmile); break;
    case kLaugh: dealer->ShowEmotion(kEmotionLaugh); break;
    case kSurprise: dealer->ShowEmotion(kEmotionSurprise); break;
    case kWink: dealer->ShowEmotion(kEmotionWink); break;
    case kHello: dealer->Say(MessageKey(0, kDealerClickNoun, Talker::kClickVerb, 1, 1)); break;
    default: break;
    }
}

void EngineTestRoom::ToggleMusic() {
    qorGame* game = qorGame::Instance();
    // Returns before the flag flips, so musicOn_ does not change when there is no sound to play.
    if (!game || !game->musicSound) return;
    musicOn_ = !musicOn_;
    if (musicOn_)
        game->musicSound->PlayMusic(kMusic, 0.5f);
    else
        game->musicSound->FadeTo(qorSound::kMusicFadeTicks, 0.0f);
}

void EngineTestRoom::PlayEffect() {
    if (qorGame* game = qorGame::Instance())
        if (game->effectSound) game->effectSound->Play(kEffect, 0.8f, 50);
}

void TestRoomMenu::ItemChosen(PopupMenu* menu, int32_t commandId) {
    // room_ is read after this call, so the base must not delete the menu on the spot.
    PopupMenu::ItemChosen(menu, commandId);
    room_.MenuChosen(commandId);
}

TestRoomGame::TestRoomGame() { pendingRoom = kRoomNumber; }

void TestRoomGame::NewRoom(int32_t roomNumber) {
    qorGame::NewRoom(roomNumber);
    // A negative number only leaves the current room; any other number, whatever its value, builds
    // the test room.
    if (roomNumber < 0) return;
    auto* room = new EngineTestRoom();
    SetRoom(room);
    room->Init();
    SetWindowTitle(Label(2, 1));
}

AppGame* MakeTestRoomGame() { return new TestRoomGame(); }

}  // namespace testroom
