// The frame's image in memory shared with the X server.
#include "sdl_x11_shm.h"

#include <SDL_endian.h>
#include <X11/Xlibint.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace sdl_platform {

namespace {

bool AttachRefused = false;

int NoteRefusal(Display*, XErrorEvent*)
{
    AttachRefused = true;
    return 0;
}

// The server learns of the segment; a server that cannot reach it answers with an error, which
// is caught here instead of ending the program.
bool Attach(Display* connection, XShmSegmentInfo& segment)
{
    XSync(connection, False); // earlier requests' errors are not ours to catch
    AttachRefused = false;
    const auto previous = XSetErrorHandler(NoteRefusal);
    const Status sent = XShmAttach(connection, &segment);
    XSync(connection, False);
    XSetErrorHandler(previous);
    return sent && !AttachRefused;
}

void DestroyImage(XImage* image)
{
    image->data = nullptr; // the shared memory is not Xlib's to free
    XDestroyImage(image);
}

} // namespace

bool OpenSharedImage(Display* connection, Visual* visual, int depth, int width, int height, SharedImage& shared)
{
    shared = SharedImage{};
    if (!XShmQueryExtension(connection)) {
        return false;
    }
    XImage* image = XShmCreateImage(connection, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &shared.Segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) {
        return false;
    }
    // Xlib reorders nothing in shared memory: the words must already be as the server takes them.
    const int machineOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != width * 4 || image->byte_order != machineOrder) {
        DestroyImage(image);
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    shared.Segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared.Segment.shmid < 0) {
        DestroyImage(image);
        return false;
    }
    void* memory = shmat(shared.Segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shared.Segment.shmid, IPC_RMID, nullptr);
        DestroyImage(image);
        return false;
    }
    shared.Segment.shmaddr = image->data = static_cast<char*>(memory);
    shared.Segment.readOnly = True; // the server only reads the frame
    const bool attached = Attach(connection, shared.Segment);
    // Marked now, the segment goes away with the last of the two that hold it, also if this
    // process ends without closing.
    shmctl(shared.Segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(memory);
        DestroyImage(image);
        shared = SharedImage{};
        return false;
    }
    shared.Image = image;
    return true;
}

void CloseSharedImage(Display* connection, SharedImage& shared)
{
    if (shared.Image == nullptr) {
        return;
    }
    XShmDetach(connection, &shared.Segment);
    XSync(connection, False);
    shmdt(shared.Segment.shmaddr);
    DestroyImage(shared.Image);
    shared = SharedImage{};
}

void PutSharedImage(Display* connection, Drawable target, GC gc, SharedImage& shared)
{
    shared.LastPut = NextRequest(connection);
    XShmPutImage(connection, target, gc, shared.Image, 0, 0, 0, 0, static_cast<unsigned>(shared.Image->width),
                 static_cast<unsigned>(shared.Image->height), True);
}

void SendRequests(Display* connection)
{
    LockDisplay(connection);
    _XSend(connection, nullptr, 0);
    UnlockDisplay(connection);
}

void WaitUntilRead(Display* connection, SharedImage& shared)
{
    if (shared.LastPut == 0) {
        return;
    }
    // Reads what the server has sent, without waiting; Xlib counts every event it reads, the
    // completion event too, as an answer to the requests up to the event's own. The events stay
    // queued for SDL.
    if (LastKnownRequestProcessed(connection) < shared.LastPut) {
        XEventsQueued(connection, QueuedAfterReading);
    }
    if (LastKnownRequestProcessed(connection) < shared.LastPut) {
        XSync(connection, False);
    }
    shared.LastPut = 0;
}

} // namespace sdl_platform
