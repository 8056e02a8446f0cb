// What the end-to-end tests ask of the X server beyond xdotool.
//
//   plasma_x_tool close WINDOW   asks the window to close, as a window manager's close button does
//   plasma_x_tool decoy          maps a small black window at the top left, takes the keyboard
//                                focus, prints "ready", and keeps both until stdin closes
//   plasma_x_tool hog            maps a white window over the whole screen, takes the focus, prints
//                                "ready", and takes the focus back whenever it loses it, until stdin
//                                closes: a program started now never gets the focus
//   plasma_x_tool cover X Y W H  maps a white window at that place without touching the focus,
//                                prints "ready", keeps it until stdin closes
//   plasma_x_tool managed        maps a small black window at the top left, left to the window
//                                manager (named "Decoy", no decorations, placed where it asks),
//                                prints "ready" once the window manager gave it the focus, and keeps
//                                it until stdin closes
//   plasma_x_tool cursor         prints "hidden" if the pointer shows no pixel where it is, else "shown"
//   plasma_x_tool colormap WINDOW  prints "installed" if the window's colormap is one the screen
//                                shows its pixels through now, else "not installed"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

int Close(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

struct Placed {
    int X, Y, Width, Height;
    unsigned long Pixel;
    bool Managed; // left to the window manager; else override-redirect, stays where it is put
};

// Maps the window and waits until the server has it on the screen.
Window Map(Display* display, const Placed& placed)
{
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = placed.Pixel;
    attributes.override_redirect = placed.Managed ? False : True;
    attributes.event_mask = StructureNotifyMask | FocusChangeMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), placed.X, placed.Y, placed.Width,
                                        placed.Height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    if (placed.Managed) {
        XStoreName(display, window, "Decoy");
        XSizeHints size = {};
        size.flags = USPosition | USSize;
        size.x = placed.X;
        size.y = placed.Y;
        size.width = placed.Width;
        size.height = placed.Height;
        XSetWMNormalHints(display, window, &size);
        // The Motif hints' decorations field, zero: no title bar or frame drawn around it.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        XChangeProperty(display, window, hints, hints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
    }
    XMapRaised(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) {
            break;
        }
    }
    XSync(display, False);
    return window;
}

enum class Focus { Leave, Take, Hog, AwaitFromManager };

bool GainedFocus(const XEvent& event, Window window)
{
    return event.type == FocusIn && event.xfocus.window == window && event.xfocus.detail != NotifyPointer &&
           event.xfocus.detail != NotifyInferior;
}

int Hold(Display* display, const Placed& placed, Focus focus)
{
    const Window window = Map(display, placed);
    if (focus == Focus::Take || focus == Focus::Hog) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    bool ready = false;
    const int connection = ConnectionNumber(display);
    for (bool open = true; open;) {
        if (!ready && focus != Focus::AwaitFromManager) {
            ready = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (focus == Focus::Hog && event.type == FocusOut && event.xfocus.window == window) {
                XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                XFlush(display);
            }
            if (!ready && GainedFocus(event, window)) {
                ready = true;
                std::printf("ready\n");
                std::fflush(stdout);
            }
        }
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {connection, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            break;
        }
        if (waiting[0].revents != 0) {
            char buffer[64];
            open = read(STDIN_FILENO, buffer, sizeof buffer) > 0;
        }
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

int PointerImage(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "no XFIXES extension\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        std::fprintf(stderr, "no cursor image\n");
        return 2;
    }
    // Pixels are ARGB in a long each; a hidden cursor is transparent throughout.
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
        visible = visible || (image->pixels[i] >> 24 & 0xFF) != 0;
    }
    XFree(image);
    std::printf("%s\n", visible ? "shown" : "hidden");
    return 0;
}

int InstalledState(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "no window 0x%lx\n", window);
        return 1;
    }
    int count = 0;
    Colormap* installed = XListInstalledColormaps(display, window, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        found = found || installed[i] == attributes.colormap;
    }
    if (installed != nullptr) {
        XFree(installed);
    }
    std::printf("%s\n", found ? "installed" : "not installed");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const unsigned long black = BlackPixel(display, screen);
    const unsigned long white = WhitePixel(display, screen);
    const std::string command = argc >= 2 ? argv[1] : "";
    if (argc == 3 && command == "close") {
        return Close(display, static_cast<Window>(std::stoul(argv[2], nullptr, 0)));
    }
    if (argc == 2 && command == "decoy") {
        return Hold(display, {0, 0, 16, 16, black, false}, Focus::Take);
    }
    if (argc == 2 && command == "hog") {
        return Hold(display, {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen), white, false},
                    Focus::Hog);
    }
    if (argc == 6 && command == "cover") {
        return Hold(display, {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), white, false},
                    Focus::Leave);
    }
    if (argc == 2 && command == "managed") {
        return Hold(display, {0, 0, 16, 16, black, true}, Focus::AwaitFromManager);
    }
    if (argc == 3 && command == "colormap") {
        return InstalledState(display, static_cast<Window>(std::stoul(argv[2], nullptr, 0)));
    }
    if (argc == 2 && command == "cursor") {
        return PointerImage(display);
    }
    std::fprintf(stderr, "usage: %s close WINDOW | decoy | hog | cover X Y W H | managed | cursor | colormap WINDOW\n", argv[0]);
    return 2;
}
