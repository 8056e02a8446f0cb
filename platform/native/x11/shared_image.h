// An image in memory shared with the X server (MIT-SHM): the server reads the pixels straight from
// this process's memory, and nothing of them goes through the connection.
//
// None of it outlives the program, whenever the program ends, and none of it is open to other
// users: where the server takes memory by file descriptor (MIT-SHM 1.2) it is a memfd, which the
// program and the server alone hold; elsewhere a System V segment of mode 0600, marked for removal
// before the server is told of it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

namespace native::x11 {

// Xlib's name for this machine's byte order.
constexpr int MachineByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;

struct SharedImage {
    XImage* Image = nullptr; // null while there is none
    XShmSegmentInfo Segment = {};
    std::size_t Bytes = 0;
    bool Mapped = false;       // the memory is a mapping of a file descriptor, not a System V segment
    unsigned long LastPut = 0; // the number of the last put request, 0 once the server has read it
};

// Makes a ZPixmap image of width x height pixels of the visual, at 8 or 32 bits a pixel (32-bit
// words in this machine's byte order), that the server can read from shared memory; rows are
// Image->bytes_per_line apart. False, with nothing left behind, where the server lacks MIT-SHM or
// cannot reach the memory (a server on another machine), or the image would have another layout.
bool OpenSharedImage(Display* connection, Visual* visual, int depth, int width, int height, SharedImage& shared);
void CloseSharedImage(Display* connection, SharedImage& shared);
// What the memory is, for the trace: "a memfd" or "a System V segment".
const char* SharedMemoryKind(const SharedImage& shared);
// Has the server copy a rectangle of the image into the same place of the drawable. The requests
// still have to be flushed.
void PutSharedImage(Display* connection, Drawable target, GC gc, SharedImage& shared, int x, int y, int width,
                    int height);
// Sends the requests made so far without XFlush's read of whatever the server has sent: that read
// comes after the sleep to the next frame instead (WaitUntilRead), when the put's completion is
// there to be read with it.
void SendRequests(Display* connection);
// Returns once the server has read the memory of the last put, so that it can be written again.
// The server says so with a completion event, which has usually come by the next frame: only a
// server that falls behind is waited for.
void WaitUntilRead(Display* connection, SharedImage& shared);

} // namespace native::x11
