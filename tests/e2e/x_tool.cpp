// What the end-to-end tests ask of the X server beyond xdotool.
//
//   plasma_x_tool close WINDOW   asks the window to close, as a window manager's close button does
//   plasma_x_tool decoy          maps a small black window at the top left, takes the keyboard
//                                focus, prints "ready", and keeps both until stdin closes
//   plasma_x_tool cursor         prints "hidden" if the pointer shows no pixel where it is, else "shown"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int Decoy(Display* display)
{
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = True; // stays where it is put, with or without a window manager
    attributes.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, 16, 16, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask,
                                        &attributes);
    XMapRaised(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) {
            break;
        }
    }
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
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

} // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        return Close(display, static_cast<Window>(std::stoul(argv[2], nullptr, 0)));
    }
    if (argc == 2 && std::strcmp(argv[1], "decoy") == 0) {
        return Decoy(display);
    }
    if (argc == 2 && std::strcmp(argv[1], "cursor") == 0) {
        return PointerImage(display);
    }
    std::fprintf(stderr, "usage: %s close WINDOW | decoy | cursor\n", argv[0]);
    return 2;
}
