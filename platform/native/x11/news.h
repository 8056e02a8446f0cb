// Whether the X connection has anything for the window system's pump, answered without the pump.
// Each pump of SDL's costs a frame three reads of the connection and a pass through SDL's and
// Xlib's event code, cold after the sleep between frames, mostly to find nothing: here one read
// tells.
#pragma once

#include <X11/Xlib.h>

namespace native::x11 {

class News {
public:
    explicit News(Display* connection);
    // False only where the connection surely has no event for the pump now. justRead: what the
    // connection had was read since the last call (a frame on a route that reads it). The puts'
    // completion events are for the presenting route, which has counted them already (Xlib does as
    // it reads them); they are dropped here.
    bool Waiting(bool justRead);

private:
    Display* Connection;
    int Completion = -1; // the event type of a finished shared-memory put, -1 without MIT-SHM
};

} // namespace native::x11
