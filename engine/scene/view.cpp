/*
 * Shows one cel of a view resource on a plane and has the plane redraw what a change uncovers or
 * covers. Changes of place, loop and cel end in UpdateRect, which works out the rectangle again
 * and keeps it in drawn_ as the area to invalidate at the next change. Props and actors build on
 * this with owned helpers that their Doit runs in a fixed order: script, cycler, motion.
 */
#include "engine/scene/view.h"

#include <algorithm>

#include "engine/platform/bitmap.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/cycle.h"
#include "engine/scene/motion.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"

// ---------------------------------------------------------------------------------------
// qorView

qorView::qorView() : manager_(ResourceManager::Main()) { cursorType = kCursorNormal; }

qorView::~qorView() {
    Hide();
    if (resource_ && manager_) manager_->Release(resource_);
    resource_ = nullptr;
}

void qorView::LoadView() {
    if (resource_ && manager_) manager_->Release(resource_);
    resource_ = nullptr;
    if (!manager_) manager_ = ResourceManager::Main();
    if (view_ == 0 || !manager_) return;
    resource_ = manager_->GetByNumberAs<ViewBitmap>(kResView, view_);
}

void qorView::Retire() {
    Hide();
    qorFeature::Retire();
}

void qorView::Init() {
    qorFeature::Init();
    LoadView();
    UpdateRect();
}

void qorView::InvalidateDrawn(bool shownOnly) {
    if (!placed_ || !Plane() || (shownOnly && hidden_)) return;
    Plane()->InvalidateArea(drawn_);
}

void qorView::UpdateRect() {
    if (!resource_ || !resource_->IsLoaded()) return;
    // The loop is settled first, because LastCel counts the cels of loop_. The inner max keeps the
    // upper bound from falling below 0 when there are no loops or cels.
    loop_ = std::clamp(loop_, 0, std::max(0, LastLoop()));
    cel_ = std::clamp(cel_, 0, std::max(0, LastCel()));
    host::Rect r{x_, y_, x_, y_};  // a loop without cels shows nothing
    if (const viewcodec::CelInfo* cel = resource_->Cel(loop_, cel_)) {
        // With x_ 100, an origin 10 into the cel and a width of 30, the rectangle runs from 90 to
        // 120.
        r.left = x_ - cel->originX;
        r.top = y_ - cel->originY;
        r.right = r.left + cel->width;
        r.bottom = r.top + cel->height;
    }
    // The area the old cel covered is drawn again too, or its pixels would stay where
    // the new one does not reach.
    if (!(r == drawn_)) InvalidateDrawn(true);
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    drawn_ = r;
    // Needed even for an unchanged rectangle, since another cel of the same size shows other
    // pixels.
    InvalidateDrawn(true);
}

void qorView::MoveTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    UpdateRect();
}

void qorView::SetSize(int32_t, int32_t) {}

void qorView::SetView(int32_t number) {
    if (number == view_) return;
    view_ = number;
    if (!placed_) return;
    // Asked for here because UpdateRect returns early when the new view has no loaded resource,
    // and the old picture would stay.
    InvalidateDrawn(false);
    // Named by class, so that a prop's own Init does not run and add it to the animated props
    // again.
    qorView::Init();
}

void qorView::SetLoop(int32_t loop) {
    if (loop == loop_) return;
    loop_ = loop;
    UpdateRect();
}

void qorView::SetCel(int32_t cel) {
    if (cel == cel_) return;
    // Before placing, the view may not be loaded and the number is kept as given; UpdateRect
    // clamps it later. Once placed, cel 7 of a loop with 5 cels becomes 4.
    if (placed_) cel = std::clamp(cel, 0, std::max(0, LastCel()));
    cel_ = cel;
    UpdateRect();
}

void qorView::SetOpacity(int32_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    InvalidateDrawn(true);
}

void qorView::Hide() {
    if (hidden_) return;
    hidden_ = 1;
    // hidden_ is already 1 here, so shownOnly would skip the redraw that takes the picture away.
    InvalidateDrawn(false);
}

void qorView::Show() {
    if (!hidden_) return;
    hidden_ = 0;
    InvalidateDrawn(false);
}

void qorView::Draw(const host::Rect& area) {
    qorPlane* plane = Plane();
    if (!resource_ || !plane || hidden_) return;
    resource_->DrawInPlane(loop_, cel_, left, top, plane->DrawArea(area), opacity_);
}

bool qorView::OnMe(int32_t x, int32_t y) {
    if (!placed_ || hidden_ || !resource_ || !resource_->IsLoaded()) return false;
    if (!qorFeature::OnMe(x, y)) return false;
    // The resource wants cel coordinates: x 105 with left 90 is column 15.
    return rectOnly || !resource_->IsTransparentAt(x - left, y - top, loop_, cel_);
}

int32_t qorView::LastCel() { return resource_ ? resource_->CelCount(loop_) - 1 : 0; }

int32_t qorView::LastLoop() { return resource_ ? resource_->LoopCount() - 1 : 0; }

// ---------------------------------------------------------------------------------------
// qorProp

qorProp::qorProp() = default;

qorProp::~qorProp() {
    if (Plane()) Plane()->RemoveFromAnimated(this);
    DisposeOwned(script_);
    DisposeOwned(cycle_);
}

void qorProp::Retire() {
    if (Plane()) Plane()->RemoveFromAnimated(this);
    qorView::Retire();
}

void qorProp::Init() {
    qorView::Init();
    if (placed_ && Plane()) Plane()->AddToAnimated(this);
}

void qorProp::Doit() {
    RunGuard guard(*this);
    if (script_) script_->Doit();
    // The script's doit may end the prop, so the guard is asked before cycle_ is read.
    if (guard.Alive() && cycle_) cycle_->Doit();
}

void qorProp::SetScript(qorScript* script) { ReplaceOwned(script_, script, this); }

void qorProp::SetCycle(qorCycle* cycle) { ReplaceOwned(cycle_, cycle, this); }

// ---------------------------------------------------------------------------------------
// qorActor

qorActor::~qorActor() { DisposeOwned(motion_); }

void qorActor::Doit() {
    RunGuard guard(*this);
    qorProp::Doit();
    if (guard.Alive() && motion_) motion_->Doit();
}

void qorActor::SetMotion(qorMotion* motion) { ReplaceOwned(motion_, motion, this); }
