// Whether SDL's pump has anything to do, answered on X11 without it. Each pump of SDL's costs a
// frame three reads of the connection and a pass through SDL's and Xlib's event code, cold after
// the sleep between frames, mostly to find nothing: here one read tells.
#include "stand_in.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace sdl_platform {

namespace {

struct Connection {
    SDL_Window* Window = nullptr;
    Display* X11 = nullptr; // null where the window is no X11 one
    int Completion = -1;    // the event type of a finished shared-memory put, -1 without MIT-SHM
};
Connection Known;

void Learn(SDL_Window* window)
{
    Known = Connection{};
    Known.Window = window;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Known.X11 = info.info.x11.display;
        if (XShmQueryExtension(Known.X11)) {
            Known.Completion = XShmGetEventBase(Known.X11) + ShmCompletion;
        }
    }
}

} // namespace

bool WindowSystemHasNews(SDL_Window* window, bool connectionJustRead)
{
    if (window == nullptr) {
        return true;
    }
    if (Known.Window != window) {
        Learn(window);
    }
    if (Known.X11 == nullptr || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        return true;
    }
    // What the server has sent, read once without waiting unless that was just done. The puts'
    // completion events are for the presenting route, which has counted them already (Xlib does
    // as it reads them); SDL would only drop them.
    int queued = XEventsQueued(Known.X11, connectionJustRead ? QueuedAlready : QueuedAfterReading);
    while (queued > 0 && Known.Completion >= 0) {
        XEvent event;
        XPeekEvent(Known.X11, &event);
        if (event.type != Known.Completion) {
            break;
        }
        XNextEvent(Known.X11, &event);
        queued = XEventsQueued(Known.X11, QueuedAlready);
    }
    return queued > 0;
}

} // namespace sdl_platform
