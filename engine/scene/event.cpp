#include "engine/scene/event.h"

#include "engine/platform/window.h"

namespace {

// The plane's offset in the main window; (0, 0) for a plane the window does not show.
void OffsetOf(const qorPlane* plane, int32_t& left, int32_t& top) {
    left = top = 0;
    if (const Window* window = Window::Main()) window->PlaneOffset(plane, left, top);
}

}  // namespace

void qorEvent::Localize(qorPlane* toPlane) {
    if (plane == toPlane) return;
    Unlocalize();
    if (!toPlane) return;
    int32_t left, top;
    OffsetOf(toPlane, left, top);
    x -= left;
    y -= top;
    plane = toPlane;
}

void qorEvent::Unlocalize() {
    if (!plane) return;
    int32_t left, top;
    OffsetOf(plane, left, top);
    x += left;
    y += top;
    plane = nullptr;
}
