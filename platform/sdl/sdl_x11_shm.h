// An image of the frame in memory shared with the X server (MIT-SHM): the server reads the
// frame straight from this process's memory, and nothing of it goes through the connection.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace sdl_platform {

struct SharedImage {
    XImage* Image = nullptr; // null while there is none
    XShmSegmentInfo Segment = {};
    unsigned long LastPut = 0; // the number of the last put request, 0 once the server has read it
};

// Makes a ZPixmap image of width x height pixels of 32 bits, rows packed, in this machine's byte
// order, that the server can read from shared memory. False, with nothing left behind, where the
// server lacks MIT-SHM or cannot reach the memory (a server on another machine).
bool OpenSharedImage(Display* connection, Visual* visual, int depth, int width, int height, SharedImage& shared);
void CloseSharedImage(Display* connection, SharedImage& shared);
// Has the server copy the image into the drawable. The requests still have to be flushed.
void PutSharedImage(Display* connection, Drawable target, GC gc, SharedImage& shared);
// Sends the requests made so far without XFlush's read of whatever the server has sent: that read
// comes after the sleep to the next frame instead (WaitUntilRead), when the put's completion is
// there to be read with it.
void SendRequests(Display* connection);
// Returns once the server has read the memory of the last put, so that it can be written again.
// The server says so with a completion event, which has usually come by the next frame: only a
// server that falls behind is waited for.
void WaitUntilRead(Display* connection, SharedImage& shared);

} // namespace sdl_platform
