// The game's main window: the planes it shows, the invalidate-and-paint cycle that puts
// the frame buffer on the screen, the window procedure, and the one conversion of the
// host's messages (host/window.h) into qorEvents, with the order in which an event is
// offered to its receivers. A new kind of message is one case of Window::Procedure (or
// of Translate, for input).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/object.h"
#include "engine/platform/event.h"
#include "host/window.h"

class qorPlane;

// What the window needs of a plane: the planes of rooms and dialogs derive from it.
// Events are offered through HandleEvent (Object's), already localised to the plane.
class WindowPlane : public qorObject {
public:
    virtual int32_t PlanePriority() const = 0;
    virtual bool PlaneEnabled() const = 0;
    virtual bool PlaneModal() const = 0;
    // The plane's rectangle in window coordinates (its left and top are the offsets an
    // event localised to the plane has taken off).
    virtual host::Rect PlaneRect() const = 0;
    // Draws the part of the plane inside the area (window coordinates) into the frame
    // buffer.
    virtual void DrawPlane(const host::Rect& area) = 0;
    virtual void DoitPlane() = 0;
    // The plane as the events know it (qorEvent::plane); null when it is not a qorPlane.
    virtual qorPlane* AsQorPlane() { return nullptr; }
};

class VWindow : public Object {
public:
    VWindow();
    ~VWindow() override;  // deletes the planes still in the list

    // Routes an event (see the file comment of window.cpp for the order); returns its
    // claimed flag.
    bool HandleEvent(qorEvent& event) override;
    virtual void Unused() {}
    virtual void Show() {}
    virtual void Hide() {}
    virtual void AddDirty(const host::Rect& area) {}
    virtual void Clear(const host::Rect& area) {}
    // The first modal plane from the top runs alone; with none, every plane runs from
    // the lowest up.
    virtual void DoitPlanes();

    // Sets redraw pending and adds the area to the dirty area.
    void Invalidate(const host::Rect& area);
    // Inserts before the first plane of a higher priority (in front of those of its own).
    void AddPlane(WindowPlane* plane);
    // Takes the plane out of the list and invalidates its rectangle.
    void RemovePlane(WindowPlane* plane);

    List<WindowPlane> planes;
    host::Rect windowRect;
    host::Rect drawingArea;
    int32_t positionX = 0;
    int32_t positionY = 0;
    int32_t redrawPending = 0;
    // The dirty area as separate rectangles: a paint draws only these.
    std::vector<host::Rect> dirtyRects;
    // The rectangle around them all (empty when nothing is dirty).
    host::Rect Dirty() const;
    RefList<Object> handlersB;
    RefList<Object> handlersA;
    RefList<Object> keyHandlers;

protected:
    void DirtyUnion(const host::Rect& area);
    void UnlocalizeEvent(qorEvent& event);
};

class Window : public VWindow {
public:
    // Makes the window object (the window itself comes with Create). The last window
    // object made is the main window.
    Window();
    ~Window() override;

    static Window* Main();

    // Creates the window for a drawing area of width x height; returns the host window
    // (null when it cannot be made). The window is shown with its first frame: made
    // anew for the frame buffer, the frame buffer's screen moves to it and presents
    // before it shows; with showLater (the frame buffer making its first screen) the
    // frame buffer shows it once it has presented; without a frame buffer at once.
    virtual host::GameWindow* Create(int32_t width, int32_t height, bool fullScreen,
                                     bool showLater = false);
    virtual void Paint(const host::Rect& area);
    void PaintNow();
    void Show() override;
    void Hide() override;
    void AddDirty(const host::Rect& area) override;
    void Clear(const host::Rect& area) override;

    host::GameWindow* Handle() const { return handle_.get(); }
    void SetTitle(const std::string& titleCp1252);

    // The window procedure: translates input into events and routes them, or handles
    // the message itself (paint, move, close, help).
    void Procedure(const host::Message& message);

    // How a message fared in translation.
    enum class Translation { kEvent, kHandled, kNone };
    // Turns a mouse or key message into an event; kHandled for messages that did their
    // work (Alt+F4, Alt+F10 post the quit message), kNone for the rest.
    Translation Translate(const host::Message& message, qorEvent& event);

    // Opens the help file at a context number (the host's help opener; none: nothing).
    using HelpOpener = std::function<void(uint32_t context)>;
    static void SetHelpOpener(HelpOpener opener);
    static void OpenHelp(uint32_t context);

private:
    void PostQuit(int32_t code);
    std::unique_ptr<host::GameWindow> handle_;
};
