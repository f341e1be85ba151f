// Pictures of the real game window under an X server (Xvfb), for people to look at: finds
// the game's 640 x 480 window, moves the pointer or clicks in it as a player would (through
// the X server's test extension, so the input is the device's own), and saves what the
// window shows as a PNG file.
//
//   world_xshot wait <seconds>          exit 0 once a viewable 640 x 480 window exists
//   world_xshot move <x> <y>            the pointer moves to (x, y) of the window
//   world_xshot press <button> <x> <y>  a click of button 1 (left) or 3 (right) there
//   world_xshot shot <file.png>         the window's picture
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The first viewable window of the game's size, searched depth first.
Window FindGameWindow(Display* d, Window w) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == kWidth &&
        a.height == kHeight)
        return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = FindGameWindow(d, children[i]);
        if (children) XFree(children);
    }
    return found;
}

// A window that goes while the tree is searched (the game makes and drops windows as it
// starts) is an error of that request only: the search passes over it and tries again.
int PassOverGoneWindows(Display*, XErrorEvent*) { return 0; }

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

void Motion(Display* d, Window w, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XFlush(d);
    Pause();
}

void Press(Display* d, Window w, unsigned button, int x, int y) {
    Motion(d, w, x, y);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XFlush(d);
    Pause();
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XFlush(d);
    Pause();
}

int Shot(Display* d, Window w, const char* path) {
    XImage* image = XGetImage(d, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return 1;
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
        }
    XDestroyImage(image);
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) png_write_row(png, &rgb[static_cast<size_t>(y) * kWidth * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "world_xshot: no display\n");
        return 2;
    }
    XSetErrorHandler(PassOverGoneWindows);
    const std::string what = argv[1];
    const int seconds = what == "wait" && argc > 2 ? std::atoi(argv[2]) : 0;
    Window w = 0;
    for (int i = 0; i <= seconds * 20 && !w; ++i) {
        w = FindGameWindow(d, DefaultRootWindow(d));
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int rc = w ? 0 : 1;
    if (w && what == "move" && argc > 3) Motion(d, w, std::atoi(argv[2]), std::atoi(argv[3]));
    if (w && what == "press" && argc > 4)
        Press(d, w, static_cast<unsigned>(std::atoi(argv[2])), std::atoi(argv[3]),
              std::atoi(argv[4]));
    if (w && what == "shot" && argc > 2) rc = Shot(d, w, argv[2]);
    XCloseDisplay(d);
    return rc;
}
