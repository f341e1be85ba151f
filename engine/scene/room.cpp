/*
 * A room drives its planes and script once per pass and owns them until it is deleted. Init builds
 * the room plane from the picture number stored so far; other planes join and leave through
 * AddPlane and RemovePlane, which also keep the focus pointer right. While a focus plane is set,
 * the pass goes to it alone.
 */
#include "engine/scene/room.h"

#include "engine/base/memory.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"

qorRoom::qorRoom() { ResetPeakAllocatedBytes(); }

qorRoom::~qorRoom() {
    // The game's min/max and quit dialogs are among the planes from their making on.
    focusPlane_ = nullptr;
    // The member is cleared before the delete, so anything that asks for the room plane meanwhile
    // finds none.
    qorPlane* plane = roomPlane_;
    roomPlane_ = nullptr;
    delete plane;
    // Each plane leaves the list itself.
    while (qorListNode* node = planes_.FirstNode()) {
        auto* p = static_cast<qorPlane*>(node->object);
        planes_.Delete(p);
        if (p) {
            // Without a room, the plane's destructor does not call back into RemovePlane.
            p->SetRoom(nullptr);
            delete p;
        }
    }
    DisposeOwned(script_);
    if (messages_)
        if (ResourceManager* manager = ResourceManager::Main()) manager->Release(messages_);
    messages_ = nullptr;
}

bool qorRoom::HandleEvent(qorEvent& event) { return event.IsClaimed(); }

void qorRoom::Init() {
    // A repeated Init replaces the room plane but keeps messages already held.
    delete roomPlane_;
    roomPlane_ = new qorPlane(Window::Main(), false, 0);
    roomPlane_->SetPic(picture_);
    qorGame* game = qorGame::Instance();
    ResourceManager* manager = ResourceManager::Main();
    if (game && manager && !messages_)
        messages_ = manager->GetByNumber(kResMessage, game->currentRoomNumber);
}

void qorRoom::Doit() {
    if (focusPlane_) {
        focusPlane_->Doit();
        return;
    }
    // Scripts and planes may delete this room while they run, so the guard is checked before
    // members are touched again.
    RunGuard guard(*this);
    if (script_) script_->Doit();
    if (!guard.Alive()) return;
    if (roomPlane_) roomPlane_->Doit();
    if (!guard.Alive()) return;
    // The count is read anew each time, so a plane added at the end during the walk runs in this
    // same pass.
    for (int32_t i = 0; i < planes_.Count(); ++i) {
        if (auto* plane = static_cast<qorPlane*>(planes_.At(i))) plane->Doit();
        if (!guard.Alive()) return;
    }
}

// Before Init the number is only stored, and Init shows it later.
void qorRoom::SetPic(int32_t number) {
    picture_ = number;
    if (roomPlane_) roomPlane_->SetPic(number);
}

void qorRoom::SetScript(qorScript* script) { ReplaceOwned(script_, script, this); }

void qorRoom::AddPlane(qorPlane* plane) {
    if (!plane || planes_.Contains(plane)) return;
    planes_.AddToEnd(plane);
    plane->SetRoom(this);
    // A modal plane takes the focus once it is enabled (it may be added disabled).
    if (plane->IsModal() && plane->IsEnabled()) focusPlane_ = plane;
}

void qorRoom::RemovePlane(qorPlane* plane) {
    if (!plane || !planes_.Delete(plane)) return;
    // The plane may have joined another room since; that newer link is left alone.
    if (plane->Room() == this) plane->SetRoom(nullptr);
    if (focusPlane_ == plane) focusPlane_ = nullptr;
}

// Room 350 gives noun 39; a number not in the table, such as 355, gives 1.
int32_t qorRoom::TitleNoun(int32_t roomNumber) {
    static constexpr struct {
        int32_t room, noun;
    } kNouns[] = {{350, 39}, {351, 40}, {352, 38}, {360, 35}, {361, 36}, {362, 37}, {370, 46},
                  {380, 47}, {390, 41}, {800, 42}, {810, 43}, {820, 44}, {830, 72}, {832, 45}};
    for (const auto& entry : kNouns)
        if (entry.room == roomNumber) return entry.noun;
    return 1;
}

void qorRoom::GetTitle(std::string& text, int32_t roomNumber) {
    text = ResourceManager::MessageText(310, TitleNoun(roomNumber), 2, 1, 1);
    if (text.empty()) text = " Room ";
}
