// The engine test room (room 9500): the data set's test picture, a title and a text, a
// spinning chip that rolls across the table, buttons, a dialog box, a popup menu, music,
// an effect, and the test dealer's talking head, who greets the player with a line whose
// lip-sync list moves his mouth. Its texts are message module 9500.
//
// Buttons (and the keys 1 to 5): Speak says the next of the dealer's lines, Dialog opens
// an OK/Cancel box (one at a time, and none over the quit dialog), Menu opens a menu of
// emotions and a greeting over the panel, Music starts or stops the music, Effect plays
// the chime. Clicking the dealer says one of his click lines. The room ends the game's
// busy state at the end of its Init.
#pragma once
#include <cstdint>

#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/widgets/popupmenu.h"

class Talker;
class qorActor;
class qorButton;
class ViewGroup;

namespace testroom {

constexpr int32_t kRoomNumber = 9500;
constexpr int32_t kPicture = 90101;
constexpr int32_t kDealerView = 90100;
constexpr int32_t kChipView = 90102;
constexpr int32_t kMusic = 90110;
constexpr int32_t kEffect = 90111;
constexpr int32_t kButtonView = 40040;
constexpr int32_t kDealerClickNoun = 90;
// The dealer's place: the foot of his picture.
constexpr int32_t kDealerX = 150;
constexpr int32_t kDealerY = 340;
// The tick of the room's start after which the dealer greets the player.
constexpr int32_t kGreetingDelay = 30;
// The priorities of the room's texts and buttons, and of its menu over them.
constexpr int32_t kTextPriority = 10;
constexpr int32_t kButtonPriority = 20;
constexpr int32_t kMenuPriority = 100;

class EngineTestRoom : public qorRoom {
public:
    EngineTestRoom();
    ~EngineTestRoom() override;

    // Keys 1 to 5 press the buttons.
    bool HandleEvent(qorEvent& event) override;
    void Init() override;

    // What the buttons do.
    void Speak();
    void OpenDialog();
    void OpenMenu();
    void ToggleMusic();
    void PlayEffect();
    // A menu entry was chosen (kMenuDismissed when the menu was closed).
    void MenuChosen(int32_t commandId);

    Talker* Dealer() const;
    bool MusicOn() const { return musicOn_; }
    // The panel's buttons, 0 to 4 (Speak, Dialog, Menu, Music, Effect).
    qorButton* PanelButton(int32_t index) const {
        return index >= 0 && index < 5 ? buttons_[index] : nullptr;
    }
    // The room's open box and menu (null: none).
    ViewGroup* Dialog() const;
    PopupMenu* Menu() const;

private:
    void MakeTexts();
    void MakeButtons();
    void MakeChip();

    Talker* dealer_ = nullptr;
    int32_t dealerSerial_ = 0;
    qorButton* buttons_[5] = {};
    int32_t nextLine_ = 1;
    bool musicOn_ = false;
};

// The menu of the Menu button: emotions and a greeting.
class TestRoomMenu : public PopupMenu {
public:
    explicit TestRoomMenu(EngineTestRoom& room) : room_(room) {}
    void ItemChosen(PopupMenu* menu, int32_t commandId) override;

private:
    EngineTestRoom& room_;
};

// The game object of the test room: its first room is the test room, always.
class TestRoomGame : public qorGame {
public:
    TestRoomGame();
    void NewRoom(int32_t roomNumber) override;
};

// The application's game factory for the test room.
AppGame* MakeTestRoomGame();

}  // namespace testroom
