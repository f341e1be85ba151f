// Planes: the layers of the window. A qorPlane is a rectangle of the window with an
// optional background picture (or an owned bitmap), a cast of features drawn and asked
// for events by priority, and a list of animated props whose doit it runs each pass.
// It is one of the window's planes (WindowPlane), so the window's routing and painting
// reach it: an event inside an enabled plane goes no lower, a modal plane takes every
// event that reaches it, and an enabled modal plane is its room's focus plane (the room
// then runs nothing else).
//
// Coordinates: the plane's rectangle is in window (drawing-area) coordinates; its cast's
// rectangles and the events offered to it are relative to its left, top.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/list.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/window.h"
#include "engine/scene/lifetime.h"

class qorFeature;
class qorProp;
class qorRoom;
class ViewBitmap;

class qorPlane : public WindowPlane, public Guarded {
public:
    // A plane on a window (null: the main window), enabled, joined to the window's planes
    // by priority, covering the window's drawing area.
    qorPlane(VWindow* window, bool modal, int32_t priority);
    // Leaves its room and its window; deletes its cast and animated props, its image.
    ~qorPlane() override;

    // The event is already relative to the plane; see plane.cpp.
    bool HandleEvent(qorEvent& event) override;
    // When enabled, the doit of each animated prop from the first to the last.
    virtual void Doit();
    // When enabled and the area (window coordinates) meets the plane: the picture (or the
    // image), then the cast from the lowest priority up, all clipped to the area.
    virtual void Draw(const host::Rect& area);
    // Invalidates the plane's clip rectangle in its window.
    virtual void Invalidate();
    // A modal plane becomes its room's focus plane while enabled.
    virtual void Enable();
    virtual void Disable();

    // WindowPlane
    int32_t PlanePriority() const override { return priority_; }
    bool PlaneEnabled() const override { return enabled_; }
    bool PlaneModal() const override { return modal_; }
    host::Rect PlaneRect() const override { return rect_; }
    void DrawPlane(const host::Rect& area) override { Draw(area); }
    void DoitPlane() override { Doit(); }
    qorPlane* AsQorPlane() override { return this; }

    // The cast: highest priority first (features order themselves, qorFeature::SetPriority).
    // AddToCast puts a feature at the front unless it is there; RemoveFromCast lets it go
    // (it stays alive).
    void AddToCast(qorFeature* feature);
    void RemoveFromCast(qorFeature* feature);
    void AddToAnimated(qorProp* prop);
    void RemoveFromAnimated(qorProp* prop);
    qorList& CastList() { return cast_; }
    const qorList& CastList() const { return cast_; }
    qorList& AnimatedList() { return animated_; }

    // Window coordinates; the clip rectangle is the part inside the window's drawing area.
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void MoveTo(int32_t x, int32_t y);
    // The background picture: view resource n, cel 0 of loop 0 (-1: none). With fit to
    // picture set, the rectangle takes the picture's size.
    void SetPic(int32_t number);
    void SetPriority(int32_t priority);
    // An owned bitmap drawn as the background when there is no picture.
    void SetImage(Bitmap* image);

    // Invalidates an area given in plane coordinates (the part inside the plane).
    void InvalidateArea(const host::Rect& area);
    // Where a feature drawing into the plane for a window area puts its pixels.
    PlaneArea DrawArea(const host::Rect& windowArea) const;

    VWindow* GetWindow() const { return window_; }
    int32_t Left() const { return rect_.left; }
    int32_t Top() const { return rect_.top; }
    int32_t Width() const { return rect_.Width(); }
    int32_t Height() const { return rect_.Height(); }
    host::Rect ClipRect() const { return clip_; }
    int32_t PicNumber() const { return picNumber_; }
    ViewBitmap* Picture() const { return picture_; }
    Bitmap* Image() const { return image_.get(); }
    bool IsEnabled() const { return enabled_; }
    bool IsModal() const { return modal_; }

    // The room whose plane list holds the plane (set by the room).
    qorRoom* Room() const { return room_; }
    void SetRoom(qorRoom* room) { room_ = room; }

    bool fitToPicture = true;

private:
    void ReleasePicture();
    qorRoom* FocusRoom() const;

    VWindow* window_;
    qorRoom* room_ = nullptr;
    host::Rect rect_;
    host::Rect clip_;
    qorList cast_;
    qorList animated_;
    uint32_t animatedChanges_ = 0;  // lets the doit walk notice props coming and going
    bool enabled_ = true;
    bool modal_;
    int32_t picNumber_ = -1;
    int32_t priority_;
    ViewBitmap* picture_ = nullptr;
    std::unique_ptr<Bitmap> image_;
};
