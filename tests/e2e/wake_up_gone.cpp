// SDL's X11 driver wakes its event wait by sending an event to the program's window over a second
// connection. Here the window is surely gone before such an event is sent: the error the server
// answers with must not reach the handler in place before (Xlib's, which ends the program), while an error
// of any other request still must.
#include "x11/errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace {

int Errors = 0;
XErrorEvent Last = {};

int Record(Display*, XErrorEvent* error)
{
    ++Errors;
    Last = *error;
    return 0;
}

} // namespace

int main()
{
    Display* windows = XOpenDisplay(nullptr);
    Display* wakeUps = XOpenDisplay(nullptr);
    if (windows == nullptr || wakeUps == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(Record);
    native::x11::IgnoreWakeUpsOfGoneWindows();

    const Window window = XCreateSimpleWindow(windows, DefaultRootWindow(windows), 0, 0, 16, 16, 0, 0, 0);
    XDestroyWindow(windows, window);
    XSync(windows, False);

    XEvent wakeUp = {};
    wakeUp.xclient.type = ClientMessage;
    wakeUp.xclient.window = window;
    wakeUp.xclient.message_type = XInternAtom(wakeUps, "_SDL_WAKEUP", False);
    wakeUp.xclient.format = 8;
    XSendEvent(wakeUps, window, False, NoEventMask, &wakeUp);
    XSync(wakeUps, False);
    if (Errors != 0) {
        std::fprintf(stderr, "the event sent to the gone window gave the program's handler error %d of request %d\n",
                     Last.error_code, Last.request_code);
        return 1;
    }

    XMapWindow(wakeUps, window);
    XSync(wakeUps, False);
    if (Errors != 1 || Last.error_code != BadWindow || Last.request_code != X_MapWindow) {
        std::fprintf(stderr, "mapping the gone window did not give the program's handler its BadWindow\n");
        return 1;
    }
    std::printf("the wake-up's BadWindow dropped, the map's passed on\n");
    return 0;
}
