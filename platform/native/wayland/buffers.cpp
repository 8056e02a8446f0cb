// A compositor holds the buffer it shows until it has a newer one: two are enough where it lets go
// of the last as the next is committed (Weston does, also when it repaints less often than the
// programs present). Where neither is free, the next release is waited for, a refresh at most.
// Each is the size of the window in device pixels, 7.7 MB at 1600 x 1200: most of the program's
// memory. A compositor may also hold both until it has a newer one (KWin, once the toplevel has
// moved to an output where its size in device pixels stays the same): then a third is made, so that
// the buffers never wait on the compositor while it waits on them.
#include "wayland/buffers.h"

#include "trace.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace native::wayland {

namespace {

constexpr std::int64_t ReleaseWaitMs = 17;

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Busy = false; }

const wl_buffer_listener BufferListener = {OnRelease};

void OnFrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    wl_callback_destroy(callback);
    auto*& frame = *static_cast<wl_callback**>(data);
    if (frame == callback) {
        frame = nullptr;
    }
}

const wl_callback_listener FrameListener = {OnFrameDone};

// Without its buffers the window would never show a picture, never be mapped and never get the
// keyboard: nothing on the screen and Esc unheard. So the program says why and ends.
[[noreturn]] void NoBuffers(int width, int height, int error)
{
    char what[160];
    std::snprintf(what, sizeof(what), "no shared memory for the picture's buffers of %d x %d pixels (%s)", width,
                  height, std::strerror(error));
    WindowSystemLost(what);
}

} // namespace

void MakeBuffer(ShmBuffer& buffer, wl_shm* shm, wl_event_queue* queue, int width, int height, bool written)
{
    const int pitch = width * 4;
    buffer.Bytes = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    const int file = memfd_create("plasma-framebuffer", MFD_CLOEXEC);
    if (file < 0) {
        NoBuffers(width, height, errno);
    }
    if (ftruncate(file, static_cast<off_t>(buffer.Bytes)) != 0) {
        NoBuffers(width, height, errno);
    }
    // Its pages all at once: a page at a time, as the first picture in it writes them, a buffer of
    // 1600 x 1200 takes some 9 ms, which the first frames would wait for.
    if (written) {
        buffer.Memory = mmap(nullptr, buffer.Bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0);
        if (buffer.Memory == MAP_FAILED) {
            NoBuffers(width, height, errno);
        }
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(buffer.Bytes));
    buffer.Handle = wl_shm_pool_create_buffer(pool, 0, width, height, pitch, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer.Handle), queue);
    wl_buffer_add_listener(buffer.Handle, &BufferListener, &buffer);
}

void FreeBuffer(ShmBuffer& buffer)
{
    if (buffer.Handle != nullptr) {
        wl_buffer_destroy(buffer.Handle);
    }
    if (buffer.Memory != nullptr) {
        munmap(buffer.Memory, buffer.Bytes);
    }
    buffer = ShmBuffer{};
}

Buffers::Buffers(wl_display* display, wl_shm* shm) : Connection{display, wl_display_create_queue(display)}, Shm(shm) {}

Buffers::~Buffers()
{
    ForgetFrame();
    FreeAll();
    wl_event_queue_destroy(Connection.Queue);
}

void Buffers::FreeAll()
{
    for (ShmBuffer& buffer : Pool) {
        FreeBuffer(buffer);
    }
    Made = 0;
    Width = 0;
    Height = 0;
    Drawing = nullptr;
}

ShmBuffer* Buffers::Unused()
{
    for (int i = 0; i < Made; ++i) {
        if (!Pool[i].Busy) {
            return &Pool[i];
        }
    }
    return nullptr;
}

std::uint8_t* Buffers::Lock(int width, int height, int& pitch, bool& black)
{
    if (width != Width || height != Height) {
        FreeAll();
        for (; Made < Count; ++Made) {
            MakeBuffer(Pool[Made], Shm, Connection.Queue, width, height);
        }
        Width = width;
        Height = height;
        // Tests parse this line: keep its form.
        Trace("Wayland buffers %dx%d", width, height);
    }
    // Releases that the reading of the connection for other queues has queued for us.
    Connection.Dispatch();
    Drawing = Unused();
    if (Drawing == nullptr) {
        Connection.ReadUntil(AfterMs(ReleaseWaitMs), [this] { return (Drawing = Unused()) != nullptr; });
    }
    if (Drawing == nullptr && Made < Most) {
        Drawing = &Pool[Made++];
        MakeBuffer(*Drawing, Shm, Connection.Queue, Width, Height);
        Trace("a third buffer: the compositor holds both");
    }
    if (Drawing == nullptr) {
        // This picture is skipped; the compositor still shows the last one.
        Trace("picture skipped: the compositor holds every buffer");
        return nullptr;
    }
    pitch = Width * 4;
    black = Drawing->Black;
    return static_cast<std::uint8_t*>(Drawing->Memory);
}

void Buffers::Show(wl_surface* surface, bool black)
{
    if (Drawing == nullptr) {
        return;
    }
    Drawing->Busy = true;
    Drawing->Black = black;
    // The callback of this picture, not of one before it that the compositor may never show.
    ForgetFrame();
    Frame = wl_surface_frame(surface);
    // Heard on our queue, also on SDL's surface.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(Frame), Connection.Queue);
    wl_callback_add_listener(Frame, &FrameListener, &Frame);
    wl_surface_attach(surface, Drawing->Handle, 0, 0);
    wl_surface_damage(surface, 0, 0, Width, Height);
    wl_surface_commit(surface);
    if (wl_display_flush(Connection.Display) < 0 && errno != EAGAIN) {
        Connection.Lost();
    }
    Drawing = nullptr;
}

bool Buffers::AwaitsFrame()
{
    Connection.Dispatch();
    return Frame != nullptr;
}

void Buffers::ForgetFrame()
{
    if (Frame != nullptr) {
        wl_callback_destroy(Frame);
        Frame = nullptr;
    }
}

} // namespace native::wayland
