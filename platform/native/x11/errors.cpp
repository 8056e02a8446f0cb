#include "x11/errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace native::x11 {

namespace {

// Never null once set: Xlib hands back its default handler where none was set.
XErrorHandler Previous = nullptr;

// The stand-in sends no events itself: a send to a window that is gone can only be SDL's wake-up.
int Handle(Display* connection, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return Previous(connection, error);
}

} // namespace

void IgnoreWakeUpsOfGoneWindows()
{
    if (Previous == nullptr) {
        Previous = XSetErrorHandler(Handle);
    }
}

} // namespace native::x11
