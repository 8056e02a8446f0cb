/*
 * Asks the X server who has the keyboard focus and whether a window manager runs, and subscribes
 * to changes of the top-level windows. A window whose attributes cannot be read counts as settled
 * and gets no subscription.
 */
#include "x11/focus.h"

#include <cstdio>

namespace native::x11 {

Focus LookAtFocus(Display* connection, ::Window window)
{
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    XWindowAttributes attributes;
    if (focus == window || !XGetWindowAttributes(connection, window, &attributes) || attributes.map_state != IsViewable) {
        return Focus::Settled;
    }
    // A window manager gives the focus as it sees fit, also to nobody.
    char name[32];
    // By convention a window manager owns the selection WM_Sn of its screen, WM_S0 on screen 0.
    std::snprintf(name, sizeof(name), "WM_S%d", XScreenNumberOfScreen(attributes.screen));
    if (XGetSelectionOwner(connection, XInternAtom(connection, name, False)) != None) {
        return Focus::Settled;
    }
    const bool nobodys = focus == None || focus == PointerRoot || focus == attributes.root;
    return nobodys ? Focus::Nobodys : Focus::Elsewhere;
}

void HearWindowsGo(Display* connection, ::Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, window, &attributes)) {
        return;
    }
    XWindowAttributes root;
    if (XGetWindowAttributes(connection, attributes.root, &root) && !(root.your_event_mask & SubstructureNotifyMask)) {
        // XSelectInput replaces this connection's whole mask on the root, so the events already
        // selected are passed again.
        XSelectInput(connection, attributes.root, root.your_event_mask | SubstructureNotifyMask);
        XFlush(connection);
    }
}

} // namespace native::x11
