#include "x11/news.h"

#include <X11/extensions/XShm.h>

namespace native::x11 {

News::News(Display* connection) : Connection(connection)
{
    if (XShmQueryExtension(Connection)) {
        Completion = XShmGetEventBase(Connection) + ShmCompletion;
    }
}

bool News::Waiting(bool justRead)
{
    // What the server has sent, read once without waiting unless that was just done.
    int queued = XEventsQueued(Connection, justRead ? QueuedAlready : QueuedAfterReading);
    while (queued > 0 && Completion >= 0) {
        XEvent event;
        XPeekEvent(Connection, &event);
        if (event.type != Completion) {
            break;
        }
        XNextEvent(Connection, &event);
        queued = XEventsQueued(Connection, QueuedAlready);
    }
    return queued > 0;
}

} // namespace native::x11
