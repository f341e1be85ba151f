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

#include "engine/platform/framebuffer.h"
#include "engine/platform/winmain.h"
#include "engine/scene/game.h"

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

host::Rect Union(const host::Rect& a, const host::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int32_t PointX(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int32_t PointY(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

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
    qorGame* game = qorGame::Instance();
    if (game && game->rightClickHandler && game->rightClickHandler->HandleEvent(event))
        return event.IsClaimed();
    if (event.type == qorEvent::kKeyDown && Offer(keyHandlers, event)) return event.IsClaimed();
    if (game && game->HandleEvent(event)) return event.IsClaimed();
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
    if (area.IsEmpty()) return;
    dirty = dirty.IsEmpty() ? area : Union(dirty, area);
}

void VWindow::Invalidate(const host::Rect& area) {
    redrawPending = 1;
    AddDirty(area);
}

void VWindow::AddPlane(WindowPlane* plane) {
    if (!plane) return;
    const int32_t priority = plane->PlanePriority();
    for (int32_t i = 0; i < planes.Count(); ++i) {
        WindowPlane* p = planes.At(i);
        if (p && p->PlanePriority() >= priority) {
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

host::GameWindow* Window::Create(int32_t width, int32_t height, bool fullScreen) {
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
    handle_->SetProcedure(
        [this](const host::Message& m) { Procedure(GameWindowPump::FromHost(m)); });
    if (hadWindow && g_main == this)
        if (FrameBuffer* fb = FrameBuffer::Current()) fb->OpenScreen();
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
        const host::Rect area = dirty;
        for (int32_t i = 0; i < planes.Count(); ++i)
            if (WindowPlane* plane = planes.At(i)) plane->DrawPlane(area);
        redrawPending = 0;
        // What was repainted goes to the screen even when a plane drew it by hand.
        if (fb) fb->AddDirty(area);
        dirty = {};
    }
    if (fb) fb->Present();
}

void Window::PaintNow() { Paint(drawingArea); }

void Window::PostQuit(int32_t code) {
    if (auto* app = dynamic_cast<Application*>(VApplication::Instance()))
        app->PostQuitMessage(code);
    else
        host::PostQuit(code);
}

Window::Translation Window::Translate(const WindowMessage& m, qorEvent& event) {
    qorGame* game = qorGame::Instance();
    const bool dialogOpen = game && game->dialogOpen;
    auto mouse = [&](int32_t type, uint32_t button) {
        event.type = type;
        event.x = PointX(m.lParam) - drawingArea.left;
        event.y = PointY(m.lParam) - drawingArea.top;
        event.modifiers = button | (m.wParam & kHeldKeys);
        event.key = 0;
        return Translation::kEvent;
    };
    auto key = [&](int32_t type) {
        event.type = type;
        event.key = static_cast<int32_t>(m.wParam);
        event.modifiers =
            (m.lParam & kHeldKeys) |
            (m.lParam & host::kFlagRepeat ? static_cast<uint32_t>(qorEvent::kRepeat) : 0u);
        event.x = 0;
        event.y = 0;
        return Translation::kEvent;
    };
    switch (m.id) {
    case kMsgMouseMove:
        if (dialogOpen) return Translation::kNone;
        mouse(qorEvent::kMouseMove, 0);
        event.modifiers = 0;
        if (auto* app = dynamic_cast<Application*>(VApplication::Instance())) {
            app->lastMouseX = static_cast<int16_t>(event.x);
            app->lastMouseY = static_cast<int16_t>(event.y);
        }
        return Translation::kEvent;
    case kMsgLButtonDown:
        if (dialogOpen) return Translation::kNone;
        if (handle_) handle_->CaptureMouse(true);
        return mouse(qorEvent::kButtonDown, qorEvent::kLeftButton);
    case kMsgLButtonUp:
        if (dialogOpen) return Translation::kNone;
        if (handle_) handle_->CaptureMouse(false);
        return mouse(qorEvent::kButtonUp, qorEvent::kLeftButton);
    case kMsgRButtonDown:
        if (dialogOpen) return Translation::kNone;
        return mouse(qorEvent::kButtonDown, qorEvent::kRightButton);
    case kMsgRButtonUp:
        if (dialogOpen) return Translation::kNone;
        return mouse(qorEvent::kButtonUp, qorEvent::kRightButton);
    case kMsgChar: return key(qorEvent::kChar);
    case kMsgSysKeyDown:
        if (m.wParam == static_cast<uint32_t>(host::vk::kF4) && !(m.lParam & host::kFlagShift)) {
            PostQuit(0);
            return Translation::kHandled;
        }
        [[fallthrough]];
    case kMsgKeyDown:
        if (m.wParam == static_cast<uint32_t>(host::vk::kShift)) return Translation::kNone;
        if (m.wParam == static_cast<uint32_t>(host::vk::kF10) && (m.lParam & host::kFlagAlt)) {
            PostQuit(0);
            return Translation::kHandled;
        }
        return key(qorEvent::kKeyDown);
    default: return Translation::kNone;
    }
}

intptr_t Window::Procedure(const WindowMessage& m) {
    qorGame* game = qorGame::Instance();
    const bool busy = game && game->IsBusy();
    if (!busy) {
        qorEvent event;
        const Translation t = Translate(m, event);
        if (t == Translation::kEvent) {
            HandleEvent(event);
            return 0;
        }
        if (t == Translation::kHandled) return 0;
    }
    switch (m.id) {
    case kMsgMove:
        positionX = PointX(m.lParam);
        positionY = PointY(m.lParam);
        return 0;
    case kMsgPaint: {
        const host::Rect area{
            PointX(m.wParam) - drawingArea.left, PointY(m.wParam) - drawingArea.top,
            PointX(m.lParam) - drawingArea.left, PointY(m.lParam) - drawingArea.top};
        Paint(area);
        return 0;
    }
    case kMsgClose: PostQuit(0); return 0;
    case kMsgHelp:
        if (game && g_helpOpener) g_helpOpener(game->helpContext);
        return 0;
    case kMsgSysKeyDown:
    case kMsgKeyDown:
        // What the system does with keys the game did not take: F1 asks for help, and
        // Alt+F4 closes the window.
        if (m.wParam == static_cast<uint32_t>(host::vk::kF1) && !(m.lParam & host::kFlagAlt)) {
            if (game && g_helpOpener) g_helpOpener(game->helpContext);
        } else if (m.id == kMsgSysKeyDown && m.wParam == static_cast<uint32_t>(host::vk::kF4)) {
            PostQuit(0);
        }
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// GameWindowPump

WindowMessage GameWindowPump::FromHost(const host::Message& h) {
    WindowMessage m;
    switch (h.kind) {
    case host::Message::kQuit:
        m.id = kMsgQuit;
        m.wParam = static_cast<uint32_t>(h.code);
        break;
    case host::Message::kMouseMove: m.id = kMsgMouseMove; break;
    case host::Message::kLButtonDown: m.id = kMsgLButtonDown; break;
    case host::Message::kLButtonUp: m.id = kMsgLButtonUp; break;
    case host::Message::kRButtonDown: m.id = kMsgRButtonDown; break;
    case host::Message::kRButtonUp: m.id = kMsgRButtonUp; break;
    case host::Message::kKeyDown: m.id = kMsgKeyDown; break;
    case host::Message::kSysKeyDown: m.id = kMsgSysKeyDown; break;
    case host::Message::kChar: m.id = kMsgChar; break;
    case host::Message::kPaint: m.id = kMsgPaint; break;
    case host::Message::kMove: m.id = kMsgMove; break;
    case host::Message::kClose: m.id = kMsgClose; break;
    case host::Message::kHelp: m.id = kMsgHelp; break;
    case host::Message::kUser:
        m.id = kMsgUser;
        m.wParam = static_cast<uint32_t>(h.code);
        break;
    default: m.id = kMsgNone; break;
    }
    switch (h.kind) {
    case host::Message::kMouseMove:
    case host::Message::kLButtonDown:
    case host::Message::kLButtonUp:
    case host::Message::kRButtonDown:
    case host::Message::kRButtonUp:
        m.wParam = h.flags;
        m.lParam = WindowMessage::PackPoint(h.x, h.y);
        break;
    case host::Message::kKeyDown:
    case host::Message::kSysKeyDown:
    case host::Message::kChar:
        m.wParam = static_cast<uint32_t>(h.key);
        m.lParam = h.flags;
        break;
    case host::Message::kMove: m.lParam = WindowMessage::PackPoint(h.x, h.y); break;
    case host::Message::kPaint:
        m.wParam = WindowMessage::PackPoint(h.x, h.y);
        m.lParam = WindowMessage::PackPoint(h.x + h.width, h.y + h.height);
        break;
    default: break;
    }
    return m;
}

host::Message GameWindowPump::ToHost(const WindowMessage& m) {
    host::Message h;
    switch (m.id) {
    case kMsgQuit:
        h.kind = host::Message::kQuit;
        h.code = static_cast<int32_t>(m.wParam);
        return h;
    case kMsgMouseMove: h.kind = host::Message::kMouseMove; break;
    case kMsgLButtonDown: h.kind = host::Message::kLButtonDown; break;
    case kMsgLButtonUp: h.kind = host::Message::kLButtonUp; break;
    case kMsgRButtonDown: h.kind = host::Message::kRButtonDown; break;
    case kMsgRButtonUp: h.kind = host::Message::kRButtonUp; break;
    case kMsgKeyDown: h.kind = host::Message::kKeyDown; break;
    case kMsgSysKeyDown: h.kind = host::Message::kSysKeyDown; break;
    case kMsgChar: h.kind = host::Message::kChar; break;
    case kMsgPaint: h.kind = host::Message::kPaint; break;
    case kMsgMove: h.kind = host::Message::kMove; break;
    case kMsgClose: h.kind = host::Message::kClose; break;
    case kMsgHelp: h.kind = host::Message::kHelp; break;
    default:
        h.kind = host::Message::kUser;
        h.code = static_cast<int32_t>(m.wParam);
        return h;
    }
    switch (m.id) {
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonDown:
    case kMsgRButtonUp:
        h.flags = m.wParam;
        h.x = PointX(m.lParam);
        h.y = PointY(m.lParam);
        break;
    case kMsgKeyDown:
    case kMsgSysKeyDown:
    case kMsgChar:
        h.key = static_cast<int32_t>(m.wParam);
        h.flags = m.lParam;
        break;
    case kMsgMove:
        h.x = PointX(m.lParam);
        h.y = PointY(m.lParam);
        break;
    case kMsgPaint:
        h.x = PointX(m.wParam);
        h.y = PointY(m.wParam);
        h.width = PointX(m.lParam) - h.x;
        h.height = PointY(m.lParam) - h.y;
        break;
    default: break;
    }
    return h;
}

bool GameWindowPump::TakeMessage(WindowMessage& out) {
    host::Message h;
    while (host::TakeMessage(h)) {
        out = FromHost(h);
        if (out.id != kMsgNone) return true;
    }
    return false;
}

void GameWindowPump::DispatchMessage(const WindowMessage& message) {
    if (message.id == kMsgQuit) return;
    if (Window* w = Window::Main()) w->Procedure(message);
}

void GameWindowPump::SendToMainWindow(const WindowMessage& message) { DispatchMessage(message); }

bool GameWindowPump::GetPointerClientPosition(int32_t& x, int32_t& y) {
    Window* w = Window::Main();
    if (!w || !w->Handle()) return false;
    return w->Handle()->GetPointerPosition(x, y);
}

void GameWindowPump::PostMessage(const WindowMessage& message) {
    if (message.id == kMsgQuit) {
        host::PostQuit(static_cast<int32_t>(message.wParam));
        return;
    }
    Window* w = Window::Main();
    if (w && w->Handle()) w->Handle()->Post(ToHost(message));
}
