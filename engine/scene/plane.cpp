// Event handling of a plane (qorPlane::HandleEvent), the event already relative to it:
//   1. a disabled plane takes nothing;
//   2. an event already claimed counts as taken;
//   3. inside = 0 <= x < width and 0 <= y < height; a mouse move inside sets the normal
//      cursor;
//   4. the cast is asked from the highest priority down; the first member that takes the
//      event ends the walk;
//   5. otherwise the answer is whether the event was inside: no plane below sees an event
//      inside this one, although nothing claimed it.
#include "engine/scene/plane.h"

#include <vector>

#include "engine/platform/event.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/scene/view.h"

void qorEvent::Localize(qorPlane* toPlane) {
    if (plane == toPlane) return;
    if (plane) Unlocalize();
    if (!toPlane) return;
    x -= toPlane->Left();
    y -= toPlane->Top();
    plane = toPlane;
}

void qorEvent::Unlocalize() {
    if (!plane) return;
    x += plane->Left();
    y += plane->Top();
    plane = nullptr;
}

qorPlane::qorPlane(VWindow* window, bool modal, int32_t priority)
    : window_(window ? window : ::Window::Main()), modal_(modal), priority_(priority) {
    if (!window_) return;
    window_->AddPlane(this);
    const host::Rect& area = window_->drawingArea;
    SetRect(0, 0, area.Width(), area.Height());
}

qorPlane::~qorPlane() {
    if (qorRoom* room = FocusRoom()) room->SetFocusPlane(nullptr);
    if (room_) room_->RemovePlane(this);
    if (window_) window_->RemovePlane(this);
    // A member still running (a button whose click closes this plane) leaves the cast
    // now and is deleted after the pass; the others go at once, leaving by themselves.
    for (qorList* list : {&cast_, &animated_}) {
        while (qorListNode* node = list->FirstNode()) {
            Object* member = node->object;
            DisposeLater(dynamic_cast<Guarded*>(member));
            list->Delete(member);  // an empty node, or a member that did not leave
        }
    }
    ReleasePicture();
}

qorRoom* qorPlane::FocusRoom() const {
    qorGame* game = qorGame::Instance();
    qorRoom* current = game ? game->Room() : nullptr;
    for (qorRoom* room : {room_, current})
        if (room && room->FocusPlane() == this) return room;
    return nullptr;
}

void qorPlane::AddToCast(qorFeature* feature) {
    if (!feature || cast_.Contains(feature)) return;
    cast_.AddToFront(feature);
    feature->EnteredCast(this, &cast_);
}

void qorPlane::RemoveFromCast(qorFeature* feature) {
    if (!feature || !cast_.Delete(feature)) return;
    feature->LeftCast();
}

void qorPlane::AddToAnimated(qorProp* prop) {
    if (!prop || animated_.Contains(prop)) return;
    animated_.AddToFront(prop);
    ++animatedChanges_;
}

void qorPlane::RemoveFromAnimated(qorProp* prop) {
    if (prop && animated_.Delete(prop)) ++animatedChanges_;
}

void qorPlane::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Invalidate();
    rect_ = {left, top, right, bottom};
    clip_ = rect_;
    if (window_) {
        const host::Rect area{0, 0, window_->drawingArea.Width(), window_->drawingArea.Height()};
        clip_ = IntersectRect(rect_, area);
    }
    if (clip_.IsEmpty()) clip_ = {};
    Invalidate();
}

void qorPlane::MoveTo(int32_t x, int32_t y) {
    SetRect(x, y, x + rect_.Width(), y + rect_.Height());
}

void qorPlane::ReleasePicture() {
    if (!picture_) return;
    if (ResourceManager* owner =
            picture_->Manager() ? picture_->Manager() : ResourceManager::Main())
        owner->Release(picture_);
    picture_ = nullptr;
}

void qorPlane::SetPic(int32_t number) {
    if (number == picNumber_) return;
    picNumber_ = number;
    // A plane asked for no picture shows none (the old one would stay drawn otherwise).
    ReleasePicture();
    if (number == -1) {
        Invalidate();
        return;
    }
    ResourceManager* manager = ResourceManager::Main();
    if (!manager) return;
    picture_ = manager->GetByNumberAs<ViewBitmap>(kResView, number);
    if (!picture_) return;
    const viewcodec::CelInfo* cel = picture_->Cel(0, 0);
    if (!picture_->IsLoaded() || !cel) return;
    if (fitToPicture)
        SetRect(rect_.left, rect_.top, rect_.left + cel->width, rect_.top + cel->height);
    Invalidate();
}

void qorPlane::SetPriority(int32_t priority) {
    if (priority == priority_) return;
    if (window_) window_->planes.Remove(this);
    priority_ = priority;
    if (window_) window_->AddPlane(this);
    Invalidate();
}

void qorPlane::SetImage(Bitmap* image) {
    image_.reset(image);
    Invalidate();
}

void qorPlane::Invalidate() {
    if (window_ && !clip_.IsEmpty()) window_->Invalidate(clip_);
}

void qorPlane::InvalidateArea(const host::Rect& area) {
    if (!window_) return;
    const host::Rect r = IntersectRect({area.left + rect_.left, area.top + rect_.top,
                                        area.right + rect_.left, area.bottom + rect_.top},
                                       clip_);
    if (!r.IsEmpty()) window_->Invalidate(r);
}

PlaneArea qorPlane::DrawArea(const host::Rect& windowArea) const {
    PlaneArea where{rect_.left, rect_.top, IntersectRect(clip_, windowArea)};
    if (where.clip.IsEmpty()) where.clip = {};
    return where;
}

void qorPlane::Enable() {
    const bool changed = !enabled_;
    enabled_ = true;
    if (modal_) {
        qorGame* game = qorGame::Instance();
        if (qorRoom* room = game ? game->Room() : nullptr) room->SetFocusPlane(this);
    }
    if (changed) Invalidate();
}

void qorPlane::Disable() {
    const bool changed = enabled_;
    enabled_ = false;
    if (qorRoom* room = FocusRoom()) room->SetFocusPlane(nullptr);
    if (changed) Invalidate();
}

bool qorPlane::HandleEvent(qorEvent& event) {
    if (!enabled_) return false;
    if (event.IsClaimed()) return true;
    const bool inside =
        event.x >= 0 && event.y >= 0 && event.x < rect_.Width() && event.y < rect_.Height();
    if (inside && event.type == qorEvent::kMouseMove) SetCursorType(kCursorNormal);
    // Members may come, go or delete this plane while they are asked: the walk goes over
    // the members there were at its start that are still in the cast.
    std::vector<qorFeature*> members;
    members.reserve(static_cast<size_t>(cast_.Count()));
    for (qorListNode* n = cast_.FirstNode(); n; n = n->next)
        if (n->object) members.push_back(static_cast<qorFeature*>(n->object));
    RunGuard guard(*this);
    for (qorFeature* member : members) {
        if (!cast_.Contains(member)) continue;
        bool taken;
        {
            RunGuard asked(*member);  // deleted while it answers: after the pass
            taken = member->HandleEvent(event);
        }
        if (!guard.Alive()) return true;
        if (taken) return true;
    }
    return inside;
}

void qorPlane::Doit() {
    if (!enabled_) return;
    RunGuard guard(*this);
    // The count is read again after each prop: props may come and go during the walk.
    int32_t index = 0;
    qorListNode* node = animated_.FirstNode();
    uint32_t seen = animatedChanges_;
    while (node) {
        auto* prop = static_cast<qorProp*>(node->object);
        if (prop) prop->Doit();
        if (!guard.Alive()) return;
        ++index;
        if (animatedChanges_ == seen) {
            node = node->next;
        } else {
            seen = animatedChanges_;
            node = animated_.FirstNode();
            for (int32_t i = 0; node && i < index; ++i) node = node->next;
        }
    }
}

void qorPlane::Draw(const host::Rect& area) {
    if (!enabled_) return;
    const PlaneArea where = DrawArea(area);
    if (where.clip.IsEmpty()) return;
    if (picture_ && picture_->IsLoaded())
        picture_->DrawInPlane(0, 0, 0, 0, where, 255);
    else if (image_)
        image_->DrawInPlane(0, 0, where, 255);
    for (qorListNode* n = cast_.LastNode(); n; n = n->prev)
        if (n->object) static_cast<qorFeature*>(n->object)->Draw(area);
}
