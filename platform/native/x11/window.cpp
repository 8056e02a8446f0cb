/*
 * Adjusts an existing window's colormap and state property through Xlib requests, keeping nothing
 * between calls.
 */
#include "x11/window.h"

#include <X11/Xatom.h>

namespace native::x11 {

void ShareScreenColormap(Display* connection, ::Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, window, &attributes)) {
        return;
    }
    const int screen = XScreenNumberOfScreen(attributes.screen);
    // The server refuses a colormap of another visual with BadMatch, so such a window keeps its
    // own.
    if (attributes.visual == DefaultVisual(connection, screen) && attributes.colormap != DefaultColormap(connection, screen)) {
        XSetWindowColormap(connection, window, DefaultColormap(connection, screen));
    }
}

void SetFullScreenState(Display* connection, ::Window window, bool fullScreen)
{
    const Atom state = XInternAtom(connection, "_NET_WM_STATE", False);
    if (!fullScreen) {
        XDeleteProperty(connection, window, state);
    } else {
        Atom value = XInternAtom(connection, "_NET_WM_STATE_FULLSCREEN", False);
        // Format 32 makes Xlib read C longs, 64 bits wide on LP64, which an Atom matches;
        // replacing drops any other states listed.
        XChangeProperty(connection, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                        1);
    }
    XFlush(connection);
}

} // namespace native::x11
