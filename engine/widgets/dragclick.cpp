/*
 * Turns button and pointer events into drag, drop and click calls on one object. A press takes a
 * grab shared by all handlers, moves go to Drag once past the threshold, and the release gives up
 * the grab before Drop and Click run. Since those two may delete the object, a flag on the stack
 * of the running release tells whether its members may still be touched.
 */
#include "engine/widgets/dragclick.h"

#include <cmath>

#include "engine/platform/window.h"
#include "host/clock.h"

namespace {

Object* g_grabHolder = nullptr;
AdvancedEventHandler* g_grabHandler = nullptr;

}  // namespace

AdvancedEventHandler::~AdvancedEventHandler() {
    if (deletedFlag_) *deletedFlag_ = true;
    if (g_grabHandler == this) ReleaseGrab();
}

Object* AdvancedEventHandler::GrabHolder() { return g_grabHolder; }
AdvancedEventHandler* AdvancedEventHandler::GrabHandler() { return g_grabHandler; }

void AdvancedEventHandler::TakeGrab() {
    // The mix-in's object side, as the window's handler list holds objects.
    auto* self = dynamic_cast<Object*>(this);
    // The earlier holder must leave the window's list before the statics are overwritten, as
    // ReleaseGrab removes whatever object they name.
    if (g_grabHandler && g_grabHandler != this) g_grabHandler->ReleaseGrab();
    g_grabHolder = self;
    g_grabHandler = this;
    if (Window* window = Window::Main(); window && self) {
        window->handlersB.Remove(self);
        window->handlersB.AddFirst(self);
    }
}

// Clears the shared grab whichever handler calls it, so the destructor first checks that this
// object holds it.
void AdvancedEventHandler::ReleaseGrab() {
    if (Window* window = Window::Main(); window && g_grabHolder)
        window->handlersB.Remove(g_grabHolder);
    g_grabHolder = nullptr;
    g_grabHandler = nullptr;
}

bool AdvancedEventHandler::HandleEvent(qorEvent& event) {
    if (event.IsClaimed()) return false;
    switch (event.type) {
    case qorEvent::kButtonDown:
        if (tracking || !OnMe(event)) break;
        TakeGrab();
        dragging = false;
        tracking = true;
        pressX = event.x;
        pressY = event.y;
        rightButton = (event.modifiers & qorEvent::kRightButton) != 0;
        event.Claim();
        break;
    case qorEvent::kMouseMove: {
        if (!tracking) break;
        if (!dragging) {
            const double dx = event.x - pressX, dy = event.y - pressY;
            // The distance is cut to a whole number: with a threshold of 3, a move of (3, 2) is
            // about 3.6, counts as 3 and is no drag, while (4, 0) is one. Once set, dragging stays
            // on even if the pointer comes back.
            dragging = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) > dragThreshold;
            if (!dragging) break;
        }
        if (Drag(event)) event.Claim();
        break;
    }
    case qorEvent::kButtonUp: {
        if (!tracking) break;
        const bool right = (event.modifiers & qorEvent::kRightButton) != 0;
        const bool left = (event.modifiers & qorEvent::kLeftButton) != 0;
        // Releasing the other button leaves tracking on, though the event is still claimed.
        if ((rightButton && right) || (!rightButton && left)) {
            ReleaseGrab();
            tracking = false;
            if (!DropAndClick(event)) {
                event.Claim();  // the object went: nothing of it is touched
                return true;
            }
        }
        event.Claim();
        break;
    }
    default: break;  // keys are not claimed
    }
    return event.IsClaimed();
}

bool AdvancedEventHandler::DropAndClick(qorEvent& event) {
    bool deleted = false;
    bool* outer = deletedFlag_;  // a release already running for this object
    deletedFlag_ = &deleted;
    if (dragging) {
        dragging = false;
        inDrop = true;
        Drop(event);
        if (deleted) {
            // The destructor sets only the innermost flag, so a nested release passes the news to
            // the outer one.
            if (outer) *outer = true;
            return false;
        }
        inDrop = false;
    }
    // Tested after Drop, so a drag that ends on the object gives a click too.
    if (OnMe(event)) {
        inClick = true;
        Click(event);
        if (deleted) {
            if (outer) *outer = true;
            return false;
        }
        inClick = false;
    }
    // Restored because deleted is a local: the destructor would otherwise write through a dead
    // pointer.
    deletedFlag_ = outer;
    return true;
}

bool AdvancedEventHandler::Drag(qorEvent&) { return true; }

bool AdvancedEventHandler::Drop(qorEvent&) {
    tracking = false;
    dragging = false;
    return true;
}

bool AdvancedEventHandler::Click(qorEvent& event) {
    // No click has recorded its time: a single click.
    if (lastClickTime == 0 || host::NowMs() - lastClickTime > doubleClickInterval) {
        tracking = false;
        dragging = false;
        return true;
    }
    inDoubleClick = true;
    const bool claimed = DoubleClick(event);
    inDoubleClick = false;
    return claimed;
}

bool AdvancedEventHandler::DoubleClick(qorEvent&) {
    tracking = false;
    dragging = false;
    return true;
}
