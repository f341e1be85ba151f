/*
 * Shows the chosen persona's head in the mirror and lets eight buttons make it pull faces. A
 * button turns its view number into a face number and puts it in the script's queue; the script
 * takes one face at a time, plays it as a loop of the head, and comes back for the next on the
 * cycle's cue. Picture, music, frame and the head's place depend on the room level, and the hotel
 * noises run from Doit.
 */
#include "world/rooms/mirror.h"

#include "engine/resources/messagekey.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "world/personas.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/hotelsounds.h"

namespace {

constexpr int32_t kPictures[5] = {271, 272, 273, 274, 275};
constexpr int32_t kMusic[5] = {20101, 20201, 20301, 20401, 20501};
constexpr int32_t kFrames[5] = {2711, 2721, 2731, 2741, 2751};
constexpr int32_t kFirstFaceView = 1051;

constexpr int32_t kPlaces[10][5][2] = {
    {{340, 295}, {339, 297}, {332, 296}, {343, 288}, {344, 289}},
    {{337, 287}, {339, 290}, {331, 288}, {345, 284}, {345, 281}},
    {{332, 292}, {338, 294}, {333, 293}, {344, 288}, {346, 289}},
    {{337, 288}, {336, 290}, {334, 289}, {343, 283}, {344, 280}},
    {{334, 279}, {334, 278}, {324, 291}, {334, 276}, {337, 272}},
    {{344, 290}, {345, 291}, {337, 288}, {349, 273}, {352, 274}},
    {{348, 284}, {342, 279}, {332, 280}, {346, 296}, {349, 278}},
    {{335, 304}, {336, 302}, {330, 302}, {337, 298}, {342, 296}},
    {{338, 296}, {337, 295}, {332, 300}, {343, 294}, {345, 289}},
    {{334, 282}, {334, 284}, {329, 289}, {340, 283}, {344, 281}},
};

// A level outside 0 to 4 counts as 0, so the result can index the five-entry tables.
int32_t Level() {
    const int32_t level = GetHotelRoomLevel();
    return level >= 0 && level <= 4 ? level : 0;
}

}  // namespace

// Persona and level fall back to 0 separately: persona 2 at level 3 gives (344, 288), while
// persona 12 at level 3 uses row 0 and gives (343, 288).
void ReflectionPlace(int32_t persona, int32_t level, int32_t& x, int32_t& y) {
    if (persona < 0 || persona > 9) persona = 0;
    if (level < 0 || level > 4) level = 0;
    x = kPlaces[persona][level][0];
    y = kPlaces[persona][level][1];
}

RoomMirror::RoomMirror() {
    const int32_t level = Level();
    SetPic(kPictures[level]);
    if (qorGame* game = qorGame::Instance()) {
        if (game->musicSound) game->musicSound->PlayMusic(kMusic[level], 1.0f, 32000);
        game->SetWindowTitle(MessageKey(200, 54, 2, 1, 1).GetText());
    }
}

RoomMirror::~RoomMirror() {
    if (qorGame* game = qorGame::Instance()) game->SetWindowTitle(nullptr);
    StopHotelRoomSounds();
}

void RoomMirror::Init() {
    qorRoom::Init();
    StartHotelRoomSounds(-1);
    // Comes after the start, which may reset the volume. It also fades music and noises back up
    // after a room that had lowered them.
    SetHotelRoomVolume(1.0f);
    const int32_t level = Level();
    const int32_t persona = ChosenPersona();
    int32_t x = 0, y = 0;
    ReflectionPlace(persona, level, x, y);
    reflection_ = new qorProp();
    reflection_->MoveTo(x, y);
    reflection_->Init();
    reflection_->Show();
    // The first face button's size lays the buttons out.
    reflection_->SetView(kFirstFaceView);
    const int32_t w = reflection_->right - reflection_->left;
    const int32_t h = reflection_->bottom - reflection_->top;
    // The head replaces the button view, which was set only for measuring. With no persona chosen
    // the first head is used.
    reflection_->SetView(kPersonaHeadView[persona >= 0 ? persona : 0]);
    reflection_->SetLoop(1);
    reflection_->SetCel(0);
    reflection_->SetPriority(11);
    auto* faces = new MakeFacesAtMirrorScript();
    reflection_->SetScript(faces);
    if (qorScript::IsAlive(faces)) {
        for (int32_t i = 0; i < 8; ++i) {
            auto* button = new EmotionTester(faces);
            button->SetView(kFirstFaceView + i);
            // With x = 340 and w = 40 the buttons go to 160, 200 and so on up to 440.
            button->MoveTo(x - (9 * w) / 2 + i * w, h);
            button->SetPriority(1000);
            button->Init();
            button->Show();
            button->Enable();
            button->SetTooltip(MessageKey(0, 58, static_cast<uint16_t>(14 + i), 1, 1).GetText());
        }
    }
    reflection_->SetTooltip(MessageKey(0, 27, 1, 435, 1).GetText());
    reflection_->cycleSpeed = 12;
    auto* frame = new qorView();
    frame->SetView(kFrames[level]);
    frame->MoveTo(175, 0);
    frame->Show();
    frame->SetPriority(20);
    frame->Init();
    // The first two numbers are top and left, so the way back to the hotel room is the strip from
    // y 440 down to 480.
    new NavFeature(2, kRoomHotel, 440, 0, 640, 480);
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

void RoomMirror::Doit() {
    qorRoom::Doit();
    RunHotelRoomSounds();
}

void MakeFacesAtMirrorScript::Queue(int32_t face) {
    if (face == 1) {
        // A face already playing has left the queue, so it still plays to its end.
        queue_.clear();
    } else if (face >= 2 && face <= 8 && queue_.size() < kMaxQueued) {
        queue_.push_back(face);
    }
}

void MakeFacesAtMirrorScript::ChangeState(int32_t newState) {
    // The state number steers nothing here: the cue of a cycle or of the ticks just fetches the
    // next face.
    qorScript::ChangeState(newState);
    auto* reflection = dynamic_cast<qorProp*>(Client());
    if (!reflection) return;
    reflection->SetCel(0);
    if (queue_.empty()) {
        reflection->SetLoop(1);
        SetTicks(0);  // it looks at the queue every tick
        return;
    }
    reflection->SetLoop(queue_.front());
    queue_.erase(queue_.begin());
    reflection->SetCycle(new cycleUpDown(this));
}

void EmotionTester::ClickLeft() {
    if (auto* faces = dynamic_cast<MakeFacesAtMirrorScript*>(faces_.Get()))
        faces->Queue(ViewNumber() - 1050);
}
