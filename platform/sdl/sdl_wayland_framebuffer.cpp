// A framebuffer for the framebuffer route on Wayland, where SDL has none of its own: buffers in
// shared memory, of the window's size in device pixels, handed to the compositor on the window's
// surface: the stand-in's own toplevel (sdl_wayland_window.cpp), or SDL's where SDL's Wayland
// driver runs for the renderer route and that route fell back. The compositor shows the pixels as
// they are, also on a scaled output (the surface's buffer scale matches the size in pixels: set by
// SDL on its surface, by ToplevelPixelSize on the own one, which at a fractional scale sets the
// surface's viewport instead).
//
// At a fractional scale SDL 2.26 sizes its surface by its own guess at the scale, from the output's
// mode and its logical size, and keeps its own viewport on it: right where the logical size is
// whole, a device row short where the compositor rounded it (1366 x 768 at 1.25 is 1093 x 614
// logical; SDL's buffer is 1366 x 767, stretched over 768 rows). A surface takes one viewport and
// one fractional-scale object, so on SDL's window the buffers go on a subsurface of our own, sized
// by the scale the compositor prefers for it, over one black buffer on SDL's surface.
#include "sdl_platform.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sdl_platform {

namespace {

// A compositor holds the buffer it shows until it has a newer one: two are enough where it lets go
// of the last as the next is committed (Weston does, also when it repaints less often than the
// programs present). Where neither is free, the next release is waited for, a refresh at most.
// Each is the size of the window in device pixels, 7.7 MB at 1600 x 1200: most of the program's
// memory. A compositor may also hold both until it has a newer one (KWin, once the toplevel has
// moved to an output where its size in device pixels stays the same): then a third is made, so that
// the buffers never wait on the compositor while it waits on them.
constexpr int BufferCount = 2;
constexpr int MostBuffers = 3;
// How long a frame callback is waited for: two refreshes at 60 Hz.
constexpr std::int64_t FrameWaitMs = 34;
constexpr std::int64_t ReleaseWaitMs = 17;

struct ShmBuffer {
    wl_buffer* Handle = nullptr;
    void* Memory = nullptr;
    std::size_t Bytes = 0;
    bool Busy = false;  // with the compositor, not to be written
    bool Black = true;  // as the kernel gave it: every word zero, black in the buffers' format
};

struct WaylandState {
    SDL_Window* Window = nullptr; // null on the stand-in's own toplevel
    wl_display* Display = nullptr;
    wl_surface* Surface = nullptr;
    wl_event_queue* Queue = nullptr; // ours, so that SDL's dispatching never runs our listeners
    wl_shm* Shm = nullptr;
    bool OwnShm = false; // bound here, on SDL's connection
    ShmBuffer Buffers[MostBuffers];
    int Made = 0; // Buffers[0] to Buffers[Made - 1] are of the size below
    int Width = 0; // of the buffers, in device pixels
    int Height = 0;
    ShmBuffer* Drawing = nullptr;
    wl_callback* Frame = nullptr; // asked with the last picture: the compositor wants the next one
    bool Waited = false;          // once: the first picture is drawn at once after the window's first
};
WaylandState Wayland;

// On SDL's window, where the compositor offers fractional scales: the globals, bound on our queue,
// our subsurface over SDL's surface with its scale object and viewport, and the black buffer on
// SDL's surface under it.
struct ScaledState {
    wl_compositor* Compositor = nullptr;
    wl_subcompositor* Subcompositor = nullptr;
    wp_fractional_scale_manager_v1* Manager = nullptr;
    wp_viewporter* Viewporter = nullptr;
    wl_surface* Surface = nullptr; // null where the buffers go on the window's own surface
    wl_subsurface* Subsurface = nullptr;
    wp_fractional_scale_v1* Fractional = nullptr;
    wp_viewport* Viewport = nullptr;
    std::uint32_t Preferred = 0; // in 120ths; 0 until the compositor says
    int ViewportWidth = 0;       // the destination last set
    int ViewportHeight = 0;
    ShmBuffer Backdrop;
    int BackdropWidth = 0;
    int BackdropHeight = 0;
};
ScaledState Scaled;

template <typename Proxy>
void Bind(Proxy*& global, wl_registry* registry, std::uint32_t name, const wl_interface& type, std::uint32_t offered,
          std::uint32_t wanted)
{
    if (global == nullptr) {
        global = static_cast<Proxy*>(wl_registry_bind(registry, name, &type, offered < wanted ? offered : wanted));
    }
}

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        Bind(Wayland.Shm, registry, name, wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        Bind(Scaled.Compositor, registry, name, wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        Bind(Scaled.Subcompositor, registry, name, wl_subcompositor_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        Bind(Scaled.Manager, registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        Bind(Scaled.Viewporter, registry, name, wp_viewporter_interface, version, 1);
    }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Busy = false; }

const wl_buffer_listener BufferListener = {OnRelease};

void OnFrameDone(void*, wl_callback* callback, std::uint32_t)
{
    wl_callback_destroy(callback);
    if (Wayland.Frame == callback) {
        Wayland.Frame = nullptr;
    }
}

const wl_callback_listener FrameListener = {OnFrameDone};

void ForgetFrame()
{
    if (Wayland.Frame != nullptr) {
        wl_callback_destroy(Wayland.Frame);
        Wayland.Frame = nullptr;
    }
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

void FreeBuffers()
{
    for (ShmBuffer& buffer : Wayland.Buffers) {
        FreeBuffer(buffer);
    }
    Wayland.Made = 0;
    Wayland.Width = 0;
    Wayland.Height = 0;
    Wayland.Drawing = nullptr;
}

// Without its buffers the window would never show a picture, never be mapped and never get the
// keyboard: nothing on the screen and Esc unheard. So the program says why and ends.
[[noreturn]] void NoBuffers(int width, int height, int error)
{
    char what[160];
    std::snprintf(what, sizeof(what), "no shared memory for the picture's buffers of %d x %d pixels (%s)", width,
                  height, std::strerror(error));
    WindowSystemLost(what);
}

// Memory fresh from the kernel is zero: 0x00000000 is black in the buffers' format. written: the
// program draws into it (else only the compositor reads it, and it is left unmapped). A buffer that
// cannot be made ends the program (NoBuffers).
void MakeBuffer(ShmBuffer& buffer, int width, int height, bool written = true)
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
    wl_shm_pool* pool = wl_shm_create_pool(Wayland.Shm, file, static_cast<std::int32_t>(buffer.Bytes));
    buffer.Handle = wl_shm_pool_create_buffer(pool, 0, width, height, pitch, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(file);
    // Its releases come to our queue (the own toplevel's shared memory is on the default one).
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer.Handle), Wayland.Queue);
    wl_buffer_add_listener(buffer.Handle, &BufferListener, &buffer);
}

ShmBuffer* UnusedBuffer()
{
    for (int i = 0; i < Wayland.Made; ++i) {
        if (!Wayland.Buffers[i].Busy) {
            return &Wayland.Buffers[i];
        }
    }
    return nullptr;
}

[[noreturn]] void Lost() { WaylandConnectionLost(Wayland.Display); }

void DispatchReleases()
{
    if (wl_display_dispatch_queue_pending(Wayland.Display, Wayland.Queue) < 0) {
        Lost();
    }
}

// Reads what the compositor has sent, for at most that long, and runs our listeners; the window's
// own events read on the way wait in their queue for the next pumping of the window system.
void ReadReleases(int timeoutMs)
{
    while (wl_display_prepare_read_queue(Wayland.Display, Wayland.Queue) != 0) {
        DispatchReleases();
    }
    if (wl_display_flush(Wayland.Display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(Wayland.Display);
        Lost();
    }
    pollfd connection = {wl_display_get_fd(Wayland.Display), POLLIN, 0};
    if (poll(&connection, 1, timeoutMs) > 0) {
        if (wl_display_read_events(Wayland.Display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(Wayland.Display);
    }
    DispatchReleases();
}

template <typename Proxy>
void Destroy(Proxy*& proxy, void (*destroy)(Proxy*))
{
    if (proxy != nullptr) {
        destroy(proxy);
        proxy = nullptr;
    }
}

void OnPreferredScale(void*, wp_fractional_scale_v1*, std::uint32_t scale) { Scaled.Preferred = scale; }

const wp_fractional_scale_v1_listener FractionalListener = {OnPreferredScale};

void ReleaseScaled()
{
    FreeBuffer(Scaled.Backdrop);
    Destroy(Scaled.Viewport, wp_viewport_destroy);
    Destroy(Scaled.Fractional, wp_fractional_scale_v1_destroy);
    Destroy(Scaled.Subsurface, wl_subsurface_destroy);
    Destroy(Scaled.Surface, wl_surface_destroy);
    Destroy(Scaled.Viewporter, wp_viewporter_destroy);
    Destroy(Scaled.Manager, wp_fractional_scale_manager_v1_destroy);
    Destroy(Scaled.Subcompositor, wl_subcompositor_destroy);
    Destroy(Scaled.Compositor, wl_compositor_destroy);
    Scaled = ScaledState{};
}

// Our subsurface over SDL's, where the compositor has all it takes; else the globals let go.
void AttachScaled()
{
    if (Scaled.Compositor == nullptr || Scaled.Subcompositor == nullptr || Scaled.Manager == nullptr ||
        Scaled.Viewporter == nullptr) {
        ReleaseScaled();
        return;
    }
    Scaled.Surface = wl_compositor_create_surface(Scaled.Compositor);
    Scaled.Subsurface = wl_subcompositor_get_subsurface(Scaled.Subcompositor, Scaled.Surface, Wayland.Surface);
    // Its pictures reach the screen as they are committed, not only with the window's commits.
    wl_subsurface_set_desync(Scaled.Subsurface);
    // Keys and the pointer stay the window's, where SDL hears them (and hides the pointer).
    wl_region* none = wl_compositor_create_region(Scaled.Compositor);
    wl_surface_set_input_region(Scaled.Surface, none);
    wl_region_destroy(none);
    Scaled.Fractional = wp_fractional_scale_manager_v1_get_fractional_scale(Scaled.Manager, Scaled.Surface);
    wp_fractional_scale_v1_add_listener(Scaled.Fractional, &FractionalListener, nullptr);
    Scaled.Viewport = wp_viewporter_get_viewport(Scaled.Viewporter, Scaled.Surface);
}

// SDL's surface gets a black buffer of the size SDL gives it, so that the window is shown, with ours
// over it at the window's logical size; our buffers are as many device pixels as the preferred
// scale gives, or of SDL's size until the compositor has told one.
bool PlaceScaled(int& width, int& height)
{
    if (width != Scaled.BackdropWidth || height != Scaled.BackdropHeight) {
        FreeBuffer(Scaled.Backdrop);
        MakeBuffer(Scaled.Backdrop, width, height, false);
        Scaled.BackdropWidth = width;
        Scaled.BackdropHeight = height;
        wl_surface_attach(Wayland.Surface, Scaled.Backdrop.Handle, 0, 0);
        wl_surface_damage(Wayland.Surface, 0, 0, width, height);
        wl_surface_commit(Wayland.Surface);
    }
    int logicalWidth = 0;
    int logicalHeight = 0;
    SDL_GetWindowSize(Wayland.Window, &logicalWidth, &logicalHeight);
    if (logicalWidth <= 0 || logicalHeight <= 0) {
        return false;
    }
    if (logicalWidth != Scaled.ViewportWidth || logicalHeight != Scaled.ViewportHeight) {
        wp_viewport_set_destination(Scaled.Viewport, logicalWidth, logicalHeight);
        Scaled.ViewportWidth = logicalWidth;
        Scaled.ViewportHeight = logicalHeight;
    }
    if (Scaled.Preferred != 0) {
        const SDL_Point device = DevicePixelSize(logicalWidth, logicalHeight, Scaled.Preferred);
        width = device.x;
        height = device.y;
    }
    return true;
}

// The window's size in device pixels, the size the buffers take; false where it has none yet.
bool BufferSize(int& width, int& height)
{
    if (Wayland.Window == nullptr) {
        return ToplevelPixelSize(width, height);
    }
    SDL_GetWindowSizeInPixels(Wayland.Window, &width, &height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    // A preferred scale that came with the last reading of the connection.
    DispatchReleases();
    return Scaled.Surface == nullptr || PlaceScaled(width, height);
}

// Where the pictures go: our subsurface on SDL's window at a fractional scale, else the window's.
wl_surface* PictureSurface() { return Scaled.Surface != nullptr ? Scaled.Surface : Wayland.Surface; }

} // namespace

bool OpenWaylandFramebuffer(SDL_Window* window)
{
    if (window == nullptr) {
        if (!OnOwnWayland()) {
            return false;
        }
        Wayland.Display = OwnWaylandDisplay();
        Wayland.Surface = ToplevelSurface();
        Wayland.Shm = OwnWaylandShm();
        Wayland.Queue = wl_display_create_queue(Wayland.Display);
        return Wayland.Surface != nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        return false;
    }
    Wayland.Window = window;
    Wayland.Display = info.info.wl.display;
    Wayland.Surface = info.info.wl.surface;
    Wayland.Queue = wl_display_create_queue(Wayland.Display);
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(Wayland.Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), Wayland.Queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip_queue(Wayland.Display, Wayland.Queue);
    wl_registry_destroy(registry);
    Wayland.OwnShm = true;
    if (Wayland.Shm == nullptr) {
        CloseWaylandFramebuffer();
        return false;
    }
    AttachScaled();
    return true;
}

void CloseWaylandFramebuffer()
{
    ForgetFrame();
    FreeBuffers();
    ReleaseScaled();
    if (Wayland.Shm != nullptr && Wayland.OwnShm) {
        wl_shm_destroy(Wayland.Shm);
    }
    if (Wayland.Queue != nullptr) {
        wl_event_queue_destroy(Wayland.Queue);
    }
    Wayland = WaylandState{};
}

std::uint8_t* LockWaylandFramebuffer(int& width, int& height, int& pitch, bool& black)
{
    int pixelsWide = 0;
    int pixelsHigh = 0;
    if (!BufferSize(pixelsWide, pixelsHigh)) {
        return nullptr;
    }
    if (pixelsWide != Wayland.Width || pixelsHigh != Wayland.Height) {
        FreeBuffers();
        for (; Wayland.Made < BufferCount; ++Wayland.Made) {
            MakeBuffer(Wayland.Buffers[Wayland.Made], pixelsWide, pixelsHigh);
        }
        Wayland.Width = pixelsWide;
        Wayland.Height = pixelsHigh;
        // Tests parse this line: keep its form.
        Trace("Wayland buffers %dx%d", pixelsWide, pixelsHigh);
    }
    // Releases that the window system's reading of the connection has queued for us.
    DispatchReleases();
    Wayland.Drawing = UnusedBuffer();
    const std::int64_t deadline = NowMs() + ReleaseWaitMs;
    while (Wayland.Drawing == nullptr && NowMs() < deadline) {
        ReadReleases(static_cast<int>(deadline - NowMs()));
        Wayland.Drawing = UnusedBuffer();
    }
    if (Wayland.Drawing == nullptr && Wayland.Made < MostBuffers) {
        Wayland.Drawing = &Wayland.Buffers[Wayland.Made++];
        MakeBuffer(*Wayland.Drawing, Wayland.Width, Wayland.Height);
        Trace("a third buffer: the compositor holds both");
    }
    if (Wayland.Drawing == nullptr) {
        // This picture is skipped; the compositor still shows the last one.
        Trace("picture skipped: the compositor holds every buffer");
        return nullptr;
    }
    width = Wayland.Width;
    height = Wayland.Height;
    pitch = Wayland.Width * 4;
    black = Wayland.Drawing->Black;
    return static_cast<std::uint8_t*>(Wayland.Drawing->Memory);
}

void ShowWaylandFramebuffer(bool black)
{
    if (Wayland.Drawing == nullptr) {
        return;
    }
    Wayland.Drawing->Busy = true;
    Wayland.Drawing->Black = black;
    // The callback of this picture, not of one before it that the compositor may never show.
    ForgetFrame();
    wl_surface* surface = PictureSurface();
    Wayland.Frame = wl_surface_frame(surface);
    // Heard on our queue, also on SDL's surface.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(Wayland.Frame), Wayland.Queue);
    wl_callback_add_listener(Wayland.Frame, &FrameListener, nullptr);
    wl_surface_attach(surface, Wayland.Drawing->Handle, 0, 0);
    wl_surface_damage(surface, 0, 0, Wayland.Width, Wayland.Height);
    wl_surface_commit(surface);
    if (wl_display_flush(Wayland.Display) < 0 && errno != EAGAIN) {
        Lost();
    }
    Wayland.Drawing = nullptr;
}

bool WaitForWaylandFrame()
{
    // The first frame follows the window's first picture (black) at once, so that the compositor
    // may show it in the same repaint.
    if (!Wayland.Waited) {
        Wayland.Waited = true;
        return false;
    }
    DispatchReleases();
    if (Wayland.Frame == nullptr) {
        return false;
    }
    // A compositor that shows the window not at all (hidden, on no output) sends nothing: then the
    // clock paces.
    const std::int64_t deadline = NowMs() + FrameWaitMs;
    while (Wayland.Frame != nullptr && NowMs() < deadline) {
        ReadReleases(static_cast<int>(deadline - NowMs()));
    }
    if (Wayland.Frame != nullptr) {
        ForgetFrame();
        return false;
    }
    return true;
}

} // namespace sdl_platform
