// The drag-and-click recogniser: a mix-in for objects that can be pressed, dragged,
// dropped and clicked (chips, bets, persona icons). While a button is held on the
// object it holds the mouse grab: it stands first in the main window's second handler
// list, so it sees every event before anything else.
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/platform/event.h"

class AdvancedEventHandler {
public:
    // Pointer moves up to this distance (pixels) are still a click.
    static constexpr int32_t kDragThreshold = 3;
    static constexpr uint32_t kDoubleClickMs = 20;

    AdvancedEventHandler() = default;
    // Releases the grab when this object holds it; tells a release in progress that the
    // object is gone.
    virtual ~AdvancedEventHandler();
    AdvancedEventHandler(const AdvancedEventHandler&) = delete;
    AdvancedEventHandler& operator=(const AdvancedEventHandler&) = delete;

    // Press on the object: takes the grab and starts tracking. Moves while tracking:
    // dragging starts past the threshold, then Drag decides the claim. Release of the
    // pressed button: the grab goes, Drop runs when dragging, then Click when the release
    // is on the object (unless Drop deleted the object). Already claimed events and keys
    // are left alone.
    virtual bool HandleEvent(qorEvent& event);
    virtual bool Drag(qorEvent& event);
    virtual bool Drop(qorEvent& event);
    virtual bool Click(qorEvent& event);
    virtual bool DoubleClick(qorEvent& event);
    // Whether the event's point is on the object (the deriving class says).
    virtual bool OnMe(const qorEvent& event) = 0;

    // The object holding the grab (its Object side) and its handler; null when none.
    static Object* GrabHolder();
    static AdvancedEventHandler* GrabHandler();

    bool tracking = false;
    bool dragging = false;
    bool rightButton = false;
    bool inDrop = false;
    bool inClick = false;
    bool inDoubleClick = false;
    int32_t pressX = 0;
    int32_t pressY = 0;
    // 0 (no click recorded) makes a click a single click; clicks do not record their
    // time, so every click is single (no deriving class uses double clicks).
    uint32_t lastClickTime = 0;
    int32_t dragThreshold = kDragThreshold;
    uint32_t doubleClickInterval = kDoubleClickMs;

private:
    void TakeGrab();
    void ReleaseGrab();
    // Drop (when dragging), then Click (when the release is on the object); false when
    // one of them deleted the object.
    bool DropAndClick(qorEvent& event);

    // While a release runs Drop and Click, the flag the destructor sets when the object
    // goes (a chip or a bet may delete itself there), so nothing touches it afterwards.
    bool* deletedFlag_ = nullptr;
};
