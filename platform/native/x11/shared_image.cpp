// The frame's image in memory shared with the X server.
//
// A System V segment lives on after the processes that made it, until it is removed, and a
// program ended by a signal removes nothing. So where the server can take memory by file
// descriptor the memory is a memfd, gone with the last process that maps it. Elsewhere the segment
// is marked for removal as soon as this process has attached it: Linux keeps a segment so marked
// while anyone has it attached, and lets others attach it meanwhile, so the server still can. The
// few system calls from its making to its marking are shielded from signals; only SIGKILL, which
// nothing can hold off, could land in them.
#include "x11/shared_image.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>
#include <xcb/shm.h>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

namespace native::x11 {

namespace {

bool AttachRefused = false;

int NoteRefusal(Display*, XErrorEvent*)
{
    AttachRefused = true;
    return 0;
}

// The server learns of the segment; a server that cannot reach it answers with an error, which
// is caught here instead of ending the program.
bool AttachSegment(Display* connection, XShmSegmentInfo& segment)
{
    XSync(connection, False); // earlier requests' errors are not ours to catch
    AttachRefused = false;
    const auto previous = XSetErrorHandler(NoteRefusal);
    const Status sent = XShmAttach(connection, &segment);
    XSync(connection, False);
    XSetErrorHandler(previous);
    return sent && !AttachRefused;
}

// Descriptors pass only over a local socket; on any other, sending one would break the connection.
bool TakesDescriptors(Display* connection)
{
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(connection, &major, &minor, &pixmaps) || (major == 1 && minor < 2) || major < 1) {
        return false;
    }
    sockaddr_storage address = {};
    socklen_t length = sizeof(address);
    return getsockname(ConnectionNumber(connection), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Memory that only this process and the server, handed its descriptor, can reach.
void* MapForServer(Display* connection, XShmSegmentInfo& segment, std::size_t bytes)
{
    const int fd = memfd_create("plasma-frame", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    xcb_connection_t* xcb = XGetXCBConnection(connection);
    XSync(connection, False); // earlier requests' errors are not ours to catch
    segment.shmid = -1;
    segment.shmseg = static_cast<ShmSeg>(xcb_generate_id(xcb));
    // xcb closes the descriptor once it is sent.
    xcb_generic_error_t* error = xcb_request_check(xcb, xcb_shm_attach_fd_checked(xcb, segment.shmseg, fd, 1));
    // Xlib counts its own requests again from here on, as the put's completion needs.
    XSync(connection, False);
    if (error != nullptr) {
        std::free(error);
        munmap(memory, bytes);
        return nullptr;
    }
    return memory;
}

// A System V segment of this user's only, attached here and already marked for removal.
void* AttachMarkedSegment(Display* connection, XShmSegmentInfo& segment, std::size_t bytes)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (segment.shmid >= 0) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        return nullptr;
    }
    segment.shmaddr = static_cast<char*>(memory);
    segment.readOnly = True; // the server only reads the frame
    if (!AttachSegment(connection, segment)) {
        shmdt(memory);
        return nullptr;
    }
    return memory;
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
    if ((image->bits_per_pixel != 32 && image->bits_per_pixel != 8) ||
        (image->bits_per_pixel == 32 && image->byte_order != MachineByteOrder)) {
        DestroyImage(image);
        return false;
    }
    shared.Bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    void* memory = nullptr;
    if (TakesDescriptors(connection)) {
        memory = MapForServer(connection, shared.Segment, shared.Bytes);
        shared.Mapped = memory != nullptr;
    }
    if (memory == nullptr) {
        memory = AttachMarkedSegment(connection, shared.Segment, shared.Bytes);
    }
    if (memory == nullptr) {
        DestroyImage(image);
        shared = SharedImage{};
        return false;
    }
    shared.Segment.shmaddr = image->data = static_cast<char*>(memory);
    shared.Segment.readOnly = True;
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
    if (shared.Mapped) {
        munmap(shared.Segment.shmaddr, shared.Bytes);
    } else {
        shmdt(shared.Segment.shmaddr);
    }
    DestroyImage(shared.Image);
    shared = SharedImage{};
}

const char* SharedMemoryKind(const SharedImage& shared) { return shared.Mapped ? "a memfd" : "a System V segment"; }

void PutSharedImage(Display* connection, Drawable target, GC gc, SharedImage& shared, int x, int y, int width,
                    int height)
{
    shared.LastPut = NextRequest(connection);
    XShmPutImage(connection, target, gc, shared.Image, x, y, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), True);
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
    // queued for the window system's pump.
    if (LastKnownRequestProcessed(connection) < shared.LastPut) {
        XEventsQueued(connection, QueuedAfterReading);
    }
    if (LastKnownRequestProcessed(connection) < shared.LastPut) {
        XSync(connection, False);
    }
    shared.LastPut = 0;
}

} // namespace native::x11
