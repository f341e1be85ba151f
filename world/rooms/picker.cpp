/*
 * Runs the closet, where a salesman presents packages in turn and the player browses them or takes
 * one as the persona. The states of SalesScript carry the show: 0 is the walk, 1 to 3 present a
 * package and move on, 4 to 9 handle a purchase. The buttons find the script through the current
 * room, stop its speech and force a state. The shelf position g_index is shared by buttons and
 * script and outlives the room, so a later visit goes on from the same place.
 */
#include "world/rooms/picker.h"

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/cycle.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/hotelsounds.h"

namespace {

// The index is a place on the shelf, not a persona: in the seventh to ninth rows the small numbers
// do not follow the row's position.
constexpr PackageRow kPackages[kPackageCount] = {
    {21002, 1, 0}, {21003, 2, 1}, {21004, 3, 2}, {21005, 4, 3}, {21007, 5, 4},
    {21008, 6, 5}, {21009, 9, 8}, {21010, 7, 6}, {21011, 8, 7}, {21012, 10, 9},
};
constexpr int32_t kPictures[5] = {211, 212, 213, 214, 215};
constexpr int32_t kMusic[5] = {20101, 20201, 20301, 20401, 20501};

int32_t g_index = 0;
int32_t g_rememberedSeq = 0;
RoomPersonaPicker* g_picker = nullptr;

int32_t Level() {
    const int32_t level = GetHotelRoomLevel();
    return level >= 0 && level <= 4 ? level : 0;
}

// A closet button: its click, then its own work.
class PickerButton : public qorButton {
public:
    using Action = void (*)(RoomPersonaPicker& room, SalesScript* script);
    PickerButton(int32_t view, int32_t x, int32_t y, int32_t sound, Action action)
        : sound_(sound), action_(action) {
        SetView(view);
        MoveTo(x, y);
        Show();
        SetPriority(50);
        SetCels(0, 1, 0, 1);
        Init();
    }
    void ClickLeft() override {
        RoomPersonaPicker* room = RoomPersonaPicker::Current();
        if (!room) return;
        room->ClickSound().Play(sound_, 1.0f, 1000);
        action_(*room, room->Sales());
    }

private:
    int32_t sound_;
    Action action_;
};

bool Browsable(const SalesScript* script) {
    return script && script->State() >= 1 && script->State() <= 3;
}

void Browse(SalesScript* script, int32_t step) {
    // Done before the test, so a click during the walk still moves along the shelf, and state 1
    // then shows the package last reached.
    SetPackageIndex(g_index + step);
    if (!Browsable(script)) return;
    script->direction = step;
    // The speech stops without a cue and the ticks are cleared, or the old wait could later push
    // the script one state too far.
    script->Speech().Stop(false);
    script->ClearTicks();
    script->ChangeState(3);
}

void Left(RoomPersonaPicker&, SalesScript* script) { Browse(script, -1); }
void Right(RoomPersonaPicker&, SalesScript* script) { Browse(script, 1); }

void Buy(RoomPersonaPicker&, SalesScript* script) {
    if (!Browsable(script)) return;
    script->Speech().Stop(false);
    script->ClearTicks();
    script->ChangeState(4);
}

void EnableButtons(RoomPersonaPicker& room, bool browse, bool buy) {
    for (qorButton* b : {room.LeftButton(), room.RightButton()})
        browse ? b->Enable() : b->Disable();
    buy ? room.BuyButton()->Enable() : room.BuyButton()->Disable();
}

}  // namespace

const PackageRow& Package(int32_t index) {
    return kPackages[index >= 0 && index < kPackageCount ? index : 0];
}

int32_t PackageIndex() { return g_index; }

// Wraps at both ends: -1 gives the last package and kPackageCount the first. An index further out
// lands there too; it is not counted round.
void SetPackageIndex(int32_t index) {
    if (index < 0) index = kPackageCount - 1;
    if (index >= kPackageCount) index = 0;
    g_index = index;
}

RoomPersonaPicker::RoomPersonaPicker() {
    const int32_t level = Level();
    SetPic(kPictures[level]);
    if (qorGame* game = qorGame::Instance()) {
        if (game->musicSound) game->musicSound->PlayMusic(kMusic[level], 0.9f, 32000);
        game->SetWindowTitle(MessageKey(200, 52, 2, 1, 1).GetText());
    }
    g_picker = this;
}

RoomPersonaPicker::~RoomPersonaPicker() {
    if (qorGame* game = qorGame::Instance()) game->SetWindowTitle(nullptr);
    StopHotelRoomSounds();
    if (g_picker == this) g_picker = nullptr;
}

RoomPersonaPicker* RoomPersonaPicker::Current() { return g_picker; }

SalesScript* RoomPersonaPicker::Sales() const { return dynamic_cast<SalesScript*>(Script()); }

void RoomPersonaPicker::Init() {
    qorRoom::Init();
    left_ = new PickerButton(21016, 177, 299, 21002, &Left);
    right_ = new PickerButton(21017, 389, 297, 21002, &Right);
    buy_ = new PickerButton(21018, 293, 305, 21003, &Buy);
    box_ = new qorProp();
    box_->SetView(21019);
    box_->MoveTo(264, 333);
    box_->Show();
    box_->SetPriority(50);
    box_->Init();
    open_ = new PersonaPackage();
    open_->SetView(21021);
    open_->MoveTo(266, 333);
    open_->Hide();
    open_->SetPriority(49);
    open_->Init();
    package_ = new qorView();
    package_->SetView(21002);
    package_->MoveTo(202, 154);
    package_->Hide();
    package_->SetPriority(49);
    package_->Init();
    SetPackageIndex(g_index);
    // Set after the other parts are made, because the script's states use the box, the views and
    // the buttons without testing for null.
    SetScript(new SalesScript());
    new NavFeature(2, kRoomHotel, 400, 0, 640, 480);
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

void RoomPersonaPicker::Doit() {
    qorRoom::Doit();
    RunHotelRoomSounds();
}

SalesScript::~SalesScript() {
    speech_.Stop(false);
    loop_.Stop(false);
}

void SalesScript::Init(Object* client) {
    qorScript::Init(client);
    StartHotelRoomSounds(-1);
    // Comes after the start, since starting at a new level sets the volume back to full.
    SetHotelRoomVolume(0.9f);
    salesman_ = new qorProp();
    salesman_->SetView(21014);
    salesman_->MoveTo(202, 154);
    salesman_->Show();
    salesman_->SetPriority(51);
    salesman_->Init();
}

void SalesScript::SayLine(uint16_t noun, uint16_t verb, uint16_t cond, int32_t seq,
                          qorScript* cue) {
    qorGame* game = qorGame::Instance();
    MessageKey key(static_cast<uint16_t>(game ? game->currentRoomNumber : kRoomCloset), noun, verb,
                   cond, static_cast<uint8_t>(seq < 0 ? 0 : seq));
    // A negative seq asks for a random line; the 0 given to the key above only holds the place.
    if (seq < 0) key.PickRandomSeq(g_rememberedSeq);
    speech_.PlayNamed(key.AudioName(), 1.0f, 1, cue);
}

void SalesScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomPersonaPicker* room = RoomPersonaPicker::Current();
    if (!room) return;
    const PackageRow& package = Package(g_index);
    switch (State()) {
    case 0:
        room->Box()->SetCel(0);
        EnableButtons(*room, true, false);
        room->PackageView()->Hide();
        salesman_->Show();
        salesman_->cycleSpeed = 1;
        // This cycle has no cue; the end of the spoken line, or 60 ticks when direction is 0,
        // leads to state 1.
        salesman_->SetCycle(new qorForward());
        loop_.PlayLoop(21001, 0.9f, 1);
        if (direction > 0)
            SayLine(59, 11, 1, -1, this);
        else if (direction < 0)
            SayLine(60, 23, 1, -1, this);
        else
            SetTicks(60);
        break;
    case 1:
        salesman_->SetCycle(nullptr);
        salesman_->Hide();
        loop_.Stop(false);
        room->PackageView()->SetView(package.view);
        room->PackageView()->Show();
        room->Box()->SetCel(0);
        EnableButtons(*room, true, true);
        SayLine(52, 1, 171, package.salesLine, this);
        // Used up here, so that state 3 moves on by one itself when nobody has clicked.
        direction = 0;
        break;
    case 2: SetTicks(60); break;
    case 3:
        room->Box()->SetCel(0);
        EnableButtons(*room, false, false);
        // Browse has already moved the index when a direction is set; a second step here would
        // skip a package.
        if (direction == 0) SetPackageIndex(g_index + 1);
        // A direction set: the salesman walks (state 0); else he presents the next
        // package (state 1).
        qorScript::ChangeState(direction != 0 ? -1 : 0);
        SetTicks(0);
        break;
    case 4:
        // Saved before the box opens, so leaving the room during the animation keeps the choice.
        if (VApplication* app = VApplication::Instance()) {
            app->settings.persona = package.persona;
            app->SaveSettings();
        }
        EnableButtons(*room, false, false);
        // The line gets no cue: the box's cycle already leads to state 5, and a second cue would
        // skip a state.
        SayLine(57, 10, 1, -1, nullptr);
        room->Box()->cycleSpeed = 3;
        room->Box()->SetCycle(new qorEndLoop(this));
        room->OpenPackage()->Show();
        loop_.Play(21004, 1.0f, 1000);
        break;
    case 5:
        SetTicks(0);
        // Back to 4 without running its body, so state 5 asks again on the next tick until both
        // sounds have ended.
        if (loop_.IsPlaying() || speech_.IsPlaying()) qorScript::ChangeState(4);
        break;
    case 6:
    case 7:
        // The open package stays for 45 ticks in state 6, is hidden in state 7, and after 45 more
        // the box closes.
        SetTicks(45);
        if (State() == 7) room->OpenPackage()->Hide();
        break;
    case 8: room->Box()->SetCycle(new qorBegLoop(this)); break;
    case 9: EnableButtons(*room, true, false); break;
    default: break;
    }
}

bool PersonaPackage::HandleEvent(qorEvent& event) {
    qorView::HandleEvent(event);
    RoomPersonaPicker* room = RoomPersonaPicker::Current();
    SalesScript* script = room ? room->Sales() : nullptr;
    if (event.type == qorEvent::kButtonUp && OnMeEvent(event) && script && script->State() >= 4 &&
        script->State() <= 6) {
        // The cue or tick already on its way then enters state 7 and hides the package, without
        // waiting for the sounds to end.
        script->qorScript::ChangeState(6);
        event.Claim();
    }
    return event.IsClaimed();
}
