// A test helper that acts on the game's window under an X server (Xvfb), as a player
// would: waits for the window, asks it to close (the window manager's close), moves the
// pointer and clicks in it, and reads a pixel of it.
//
//   xwindow_tool wait  <title> <seconds>      exit 0 once a window of that title exists
//   xwindow_tool close <title>                sends WM_DELETE_WINDOW
//   xwindow_tool click <title> <x> <y>        pointer moves to (x, y), left button click
//   xwindow_tool pixel <title> <x> <y>        prints the pixel as RRGGBB
//   xwindow_tool key   <title> <key>          a key pressed and released (a key name of
//                                             the X server: 2, Return, Escape, a ...)
//   xwindow_tool shot  <title> <file.ppm>     writes the window's 640 x 480 picture
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool TitleIs(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool same = false;
    if (XFetchName(d, w, &name) && name) {
        same = title == name;
        XFree(name);
    }
    if (same) return true;
    // SDL sets the UTF-8 title too.
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        same = title == reinterpret_cast<char*>(data);
        XFree(data);
    }
    return same;
}

Window Find(Display* d, Window w, const std::string& title) {
    if (TitleIs(d, w, title)) return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

// A window that goes while the tree is searched (the game makes and drops windows as it
// starts) is an error of that request only: the search passes over it and tries again.
int PassOverGoneWindows(Display*, XErrorEvent*) { return 0; }

void Send(Display* d, Window w, long mask, XEvent& e) {
    XSendEvent(d, w, True, mask, &e);
    XFlush(d);
}

void Close(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    Send(d, w, NoEventMask, e);
}

void Click(Display* d, Window w, int x, int y) {
    const Window root = DefaultRootWindow(d);
    // The pointer itself goes there (the game reads it every pass), then the events.
    XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
    XFlush(d);
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.window = w;
    e.xmotion.root = root;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.same_screen = True;
    Send(d, w, PointerMotionMask, e);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent b{};
        b.xbutton.type = type;
        b.xbutton.window = w;
        b.xbutton.root = root;
        b.xbutton.x = x;
        b.xbutton.y = y;
        b.xbutton.button = Button1;
        b.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        b.xbutton.same_screen = True;
        Send(d, w, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, b);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void Key(Display* d, Window w, const char* name) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code) return;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent k{};
        k.xkey.type = type;
        k.xkey.window = w;
        k.xkey.root = DefaultRootWindow(d);
        k.xkey.keycode = code;
        k.xkey.same_screen = True;
        Send(d, w, type == KeyPress ? KeyPressMask : KeyReleaseMask, k);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int Shot(Display* d, Window w, const char* file) {
    XImage* image = XGetImage(d, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!image) return 1;
    FILE* out = std::fopen(file, "wb");
    if (!out) {
        XDestroyImage(image);
        return 1;
    }
    std::fprintf(out, "P6\n640 480\n255\n");
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                          static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
    XDestroyImage(image);
    return std::fclose(out) == 0 ? 0 : 1;
}

int Pixel(Display* d, Window w, int x, int y) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 1;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    std::printf("%06lx\n", p & 0xFFFFFF);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xwindow_tool: no display\n");
        return 2;
    }
    XSetErrorHandler(PassOverGoneWindows);
    const std::string what = argv[1], title = argv[2];
    const int seconds = what == "wait" && argc > 3 ? std::atoi(argv[3]) : 0;
    Window w = 0;
    for (int i = 0; i <= seconds * 20 && !w; ++i) {
        w = Find(d, DefaultRootWindow(d), title);
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int rc = w ? 0 : 1;
    if (w && what == "close") Close(d, w);
    if (w && what == "click" && argc > 4) Click(d, w, std::atoi(argv[3]), std::atoi(argv[4]));
    if (w && what == "key" && argc > 3) Key(d, w, argv[3]);
    if (w && what == "shot" && argc > 3) rc = Shot(d, w, argv[3]);
    if (w && what == "pixel" && argc > 4) rc = Pixel(d, w, std::atoi(argv[3]), std::atoi(argv[4]));
    XCloseDisplay(d);
    return rc;
}
