// Routing of an event (VWindow::HandleEvent), in order; the first receiver whose
// HandleEvent answers true ends it:
//   1. the event is made relative to the window again;
//   2. handler list A (the cheat console), from its first entry;
//   3. handler list B (popup menus, the object holding a drag grab);
//   4. the game object's right-click handler;
//   5. key-down events only: the key handler list (the chat log);
//   6. the game object, which offers it to the current room;
//   7. the enabled planes from the highest priority down, each with the event localised
//      to it. A plane answers true for every event inside it, and a modal plane ends the
//      routing whatever it answers.
#include "engine/platform/window.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/platform/appparts.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/winmain.h"

namespace {

Window* g_main = nullptr;
Window::HelpOpener g_helpOpener;

bool Offer(RefList<Object>& list, qorEvent& event) {
    for (int32_t i = 0; i < list.Count();) {
        Object* handler = list.At(i);
        if (!handler) {
            ++i;
            continue;
        }
        if (handler->HandleEvent(event)) return true;
        // A handler that took itself out of the list leaves its successor at i.
        if (i < list.Count() && list.At(i) == handler) ++i;
    }
    return false;
}

constexpr uint32_t kHeldKeys = host::kFlagShift | host::kFlagControl | host::kFlagAlt;

}  // namespace

// ---------------------------------------------------------------------------------------
// VWindow

VWindow::VWindow() = default;

VWindow::~VWindow() { planes.DeleteAll(); }

void VWindow::UnlocalizeEvent(qorEvent& event) {
    if (!event.plane) return;
    for (int32_t i = 0; i < planes.Count(); ++i) {
        WindowPlane* p = planes.At(i);
        if (p && p->AsQorPlane() == event.plane) {
            const host::Rect r = p->PlaneRect();
            event.x += r.left;
            event.y += r.top;
            break;
        }
    }
    event.plane = nullptr;
}

bool VWindow::HandleEvent(qorEvent& event) {
    UnlocalizeEvent(event);
    if (Offer(handlersA, event)) return event.IsClaimed();
    if (Offer(handlersB, event)) return event.IsClaimed();
    AppGame* game = AppGame::Current();
    if (game && game->OfferToRightClickHandler(event)) return event.IsClaimed();
    if (event.type == qorEvent::kKeyDown && Offer(keyHandlers, event)) return event.IsClaimed();
    if (game && game->OfferToGame(event)) return event.IsClaimed();
    for (int32_t i = planes.Count() - 1; i >= 0; --i) {
        if (i >= planes.Count()) continue;  // a receiver took planes away
        WindowPlane* plane = planes.At(i);
        if (!plane || !plane->PlaneEnabled()) continue;
        UnlocalizeEvent(event);
        const host::Rect r = plane->PlaneRect();
        event.x -= r.left;
        event.y -= r.top;
        event.plane = plane->AsQorPlane();
        const bool modal = plane->PlaneModal();
        if (plane->HandleEvent(event) || modal) break;
        // Back to window coordinates for the next plane.
        event.x += r.left;
        event.y += r.top;
        event.plane = nullptr;
    }
    return event.IsClaimed();
}

void VWindow::DoitPlanes() {
    for (int32_t i = planes.Count() - 1; i >= 0; --i) {
        WindowPlane* plane = planes.At(i);
        if (plane && plane->PlaneModal()) {
            plane->DoitPlane();
            return;
        }
    }
    // The count is read again at every step: a plane's doit may add or remove planes.
    for (int32_t i = 0; i < planes.Count(); ++i)
        if (WindowPlane* plane = planes.At(i)) plane->DoitPlane();
}

void VWindow::DirtyUnion(const host::Rect& area) {
    AddDirtyRect(dirtyRects, area, FrameBuffer::kMaxDirtyRects);
}

host::Rect VWindow::Dirty() const {
    if (dirtyRects.empty()) return {};
    host::Rect all = dirtyRects.front();
    for (const host::Rect& r : dirtyRects) all = UnionRect(all, r);
    return all;
}

void VWindow::Invalidate(const host::Rect& area) {
    redrawPending = 1;
    AddDirty(area);
}

void VWindow::AddPlane(WindowPlane* plane) {
    if (!plane) return;
    // In front of the planes of its own priority: a box opened over another box of the
    // same priority is drawn over it and asked first.
    const int32_t priority = plane->PlanePriority();
    for (int32_t i = 0; i < planes.Count(); ++i) {
        WindowPlane* p = planes.At(i);
        if (p && p->PlanePriority() > priority) {
            planes.InsertAt(plane, i);
            return;
        }
    }
    planes.Add(plane);
}

void VWindow::RemovePlane(WindowPlane* plane) {
    if (!plane) return;
    planes.Remove(plane);
    Invalidate(plane->PlaneRect());
}

// ---------------------------------------------------------------------------------------
// Window

Window::Window() { g_main = this; }

Window::~Window() {
    // The frame buffer's screen belongs to the window system window: it goes first.
    if (handle_)
        if (FrameBuffer* fb = FrameBuffer::Current()) fb->ReleaseScreen();
    if (g_main == this) g_main = nullptr;
    handle_.reset();
}

Window* Window::Main() { return g_main; }

void Window::SetHelpOpener(HelpOpener opener) { g_helpOpener = std::move(opener); }

void Window::OpenHelp(uint32_t context) {
    if (g_helpOpener) g_helpOpener(context);
}

host::GameWindow* Window::Create(int32_t width, int32_t height, bool fullScreen, bool showLater) {
    const bool hadWindow = handle_ != nullptr;
    if (hadWindow)
        if (FrameBuffer* fb = FrameBuffer::Current()) fb->ReleaseScreen();
    handle_.reset();
    host::Rect work;
    if (!host::GetWorkArea(work)) work = {0, 0, width, height};
    // The window system draws the frame outside the client area, which is the drawing
    // area itself: no frame enters the sums below.
    if (work.Width() <= 640 || work.Height() <= 480) fullScreen = true;
    host::GameWindow::Placement placement;
    placement.width = width;
    placement.height = height;
    // Hidden until its first frame is there, so that it never shows an empty window
    // while the screen is being made.
    placement.hidden = true;
    if (fullScreen) {
        windowRect = {0, 0, width, height};
        placement.popup = true;
        placement.x = 0;
        placement.y = 0;
    } else {
        const int32_t left = std::max(work.left, work.left + (work.Width() - width) / 2);
        const int32_t top = std::max(work.top, work.top + (work.Height() - height) / 2);
        windowRect = {left, top, left + width, top + height};
        placement.x = left;
        placement.y = top;
    }
    drawingArea = {0, 0, width, height};
    positionX = windowRect.left;
    positionY = windowRect.top;
    handle_ = host::GameWindow::Create(kProductTitle, placement);
    if (!handle_) return nullptr;
    handle_->SetMaximumSize(640, 480);
    handle_->SetProcedure([this](const host::Message& m) { Procedure(m); });
    FrameBuffer* fb = FrameBuffer::Current();
    if (hadWindow && g_main == this && fb)
        fb->OpenScreen();  // shows the window with the frame
    else if (!showLater)
        handle_->Show();
    return handle_.get();
}

void Window::SetTitle(const std::string& titleCp1252) {
    if (handle_) handle_->SetTitle(titleCp1252);
}

void Window::Show() {
    if (handle_) handle_->Show();
}

void Window::Hide() {
    if (handle_) handle_->Hide();
}

void Window::AddDirty(const host::Rect& area) {
    DirtyUnion(area);
    if (handle_)
        handle_->Invalidate({area.left + drawingArea.left, area.top + drawingArea.top,
                             area.right + drawingArea.left, area.bottom + drawingArea.top});
}

void Window::Clear(const host::Rect&) {
    if (FrameBuffer* fb = FrameBuffer::Current()) fb->ClearScreen();
}

void Window::Paint(const host::Rect&) {
    FrameBuffer* fb = FrameBuffer::Current();
    if (redrawPending) {
        // Scattered changes are drawn rectangle by rectangle, never their whole union.
        // The list is taken first: drawing may invalidate again (a label laid out as it
        // is first drawn), and those areas wait for the next paint instead of changing
        // the list being drawn.
        std::vector<host::Rect> areas;
        areas.swap(dirtyRects);
        redrawPending = 0;
        for (const host::Rect& area : areas) {
            for (int32_t i = 0; i < planes.Count(); ++i)
                if (WindowPlane* plane = planes.At(i)) plane->DrawPlane(area);
            // What was repainted goes to the screen even when a plane drew it by hand.
            if (fb) fb->AddDirty(area);
        }
    }
    if (fb) fb->Present();
}

void Window::PaintNow() { Paint(drawingArea); }

void Window::PostQuit(int32_t code) { host::PostQuit(code); }

Window::Translation Window::Translate(const host::Message& m, qorEvent& event) {
    using M = host::Message;
    const AppGame* game = AppGame::Current();
    const bool dialogOpen = game && game->SystemDialogOpen();
    auto mouse = [&](int32_t type, uint32_t button) {
        event.type = type;
        event.x = m.x - drawingArea.left;
        event.y = m.y - drawingArea.top;
        event.modifiers = button | (m.flags & kHeldKeys);
        event.key = 0;
        return Translation::kEvent;
    };
    auto key = [&](int32_t type) {
        event.type = type;
        event.key = m.key;
        event.modifiers =
            (m.flags & kHeldKeys) |
            (m.flags & host::kFlagRepeat ? static_cast<uint32_t>(qorEvent::kRepeat) : 0u);
        event.x = 0;
        event.y = 0;
        return Translation::kEvent;
    };
    switch (m.kind) {
    case M::kMouseMove:
        if (dialogOpen) return Translation::kNone;
        mouse(qorEvent::kMouseMove, 0);
        event.modifiers = 0;
        if (Application* app = Application::Instance()) {
            app->lastMouseX = static_cast<int16_t>(event.x);
            app->lastMouseY = static_cast<int16_t>(event.y);
        }
        return Translation::kEvent;
    case M::kLButtonDown:
        if (dialogOpen) return Translation::kNone;
        if (handle_) handle_->CaptureMouse(true);
        return mouse(qorEvent::kButtonDown, qorEvent::kLeftButton);
    case M::kLButtonUp:
        if (dialogOpen) return Translation::kNone;
        if (handle_) handle_->CaptureMouse(false);
        return mouse(qorEvent::kButtonUp, qorEvent::kLeftButton);
    case M::kRButtonDown:
        if (dialogOpen) return Translation::kNone;
        return mouse(qorEvent::kButtonDown, qorEvent::kRightButton);
    case M::kRButtonUp:
        if (dialogOpen) return Translation::kNone;
        return mouse(qorEvent::kButtonUp, qorEvent::kRightButton);
    case M::kChar: return key(qorEvent::kChar);
    case M::kSysKeyDown:
        if (m.key == host::vk::kF4 && !(m.flags & host::kFlagShift)) {
            PostQuit(0);
            return Translation::kHandled;
        }
        [[fallthrough]];
    case M::kKeyDown:
        if (m.key == host::vk::kShift) return Translation::kNone;
        if (m.key == host::vk::kF10 && (m.flags & host::kFlagAlt)) {
            PostQuit(0);
            return Translation::kHandled;
        }
        return key(qorEvent::kKeyDown);
    default: return Translation::kNone;
    }
}

void Window::Procedure(const host::Message& m) {
    using M = host::Message;
    const AppGame* game = AppGame::Current();
    const bool busy = game && game->IsBusy();
    if (!busy) {
        qorEvent event;
        const Translation t = Translate(m, event);
        if (t == Translation::kEvent) {
            // F1 that nobody claimed goes on to the system's handling below: it asks for help.
            const bool help = (m.kind == M::kKeyDown || m.kind == M::kSysKeyDown) &&
                              m.key == host::vk::kF1 && !(m.flags & host::kFlagAlt);
            if (HandleEvent(event) || !help) return;
        }
        if (t == Translation::kHandled) return;
    }
    switch (m.kind) {
    case M::kMove:
        positionX = m.x;
        positionY = m.y;
        return;
    case M::kPaint:
        Paint({m.x - drawingArea.left, m.y - drawingArea.top, m.x + m.width - drawingArea.left,
               m.y + m.height - drawingArea.top});
        return;
    case M::kClose: PostQuit(0); return;
    case M::kHelp:
        if (game) OpenHelp(game->HelpContext());
        return;
    case M::kSysKeyDown:
    case M::kKeyDown:
        // What the system does with keys the game did not take: F1 asks for help, and
        // Alt+F4 closes the window.
        if (m.key == host::vk::kF1 && !(m.flags & host::kFlagAlt)) {
            if (game) OpenHelp(game->HelpContext());
        } else if (m.kind == M::kSysKeyDown && m.key == host::vk::kF4) {
            PostQuit(0);
        }
        return;
    default: return;
    }
}
