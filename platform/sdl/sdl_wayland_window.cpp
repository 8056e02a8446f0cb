// The stand-in's own Wayland client. SDL 2.26's Wayland driver loads EGL and GL for every window it
// makes (with a software rasterizer some 44 MB of LLVM and a tenth of a second), though the
// framebuffer route never draws with them; where the renderer route will not be tried, the
// stand-in is the compositor's client itself: one connection, one full-screen xdg-shell toplevel,
// shown through shared memory (sdl_wayland_framebuffer.cpp), its keys and focus read by
// sdl_wayland_input.cpp.
//
// This is the one place that knows the connection's globals, the toplevel's surface and its size in
// device pixels (ToplevelPixelSize), which the buffers take.
//
// On an output of a fractional scale a buffer of a whole-number scale is enlarged or shrunk by the
// compositor, and the frame's sharp blocks come out smeared. A compositor that offers
// wp_fractional_scale_v1 and wp_viewporter tells the surface the scale it prefers, in 120ths; the
// buffers are then that many device pixels (the logical size times the scale, rounded half away
// from zero, as that protocol has it for toplevels) and the viewport shows them at the logical
// size, each buffer pixel on one device pixel.
#include "sdl_platform.h"

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace sdl_platform {

namespace {

constexpr int MostOutputs = 8;
// What a compositor says of sizes is checked before it is used: no output has more device pixels
// to a side than this (16K), or a scale above this.
constexpr int LargestSide = 16384;
constexpr int LargestScale = 16;
// How long the first picture waits for the compositor to say the toplevel's size. A size that
// comes later maps the toplevel then (Announce).
constexpr int ConfigureWaitMs = 1000;
// A compositor is waited for as long as it answers: while the program waits on it (its globals,
// the toplevel's first size), it is asked every second whether it still does (a sync), and one
// that leaves that unanswered this long counts as gone. Slow ones answer within seconds.
constexpr std::int64_t AnswerWaitMs = 10000;
constexpr std::int64_t AskEveryMs = 1000;

struct Output {
    wl_output* Handle = nullptr;
    std::uint32_t Name = 0;
    int Scale = 1;
    int RefreshMhz = 0; // of the current mode
    int ModeWidth = 0;  // of the current mode, device pixels as the output shows them (transformed)
    int ModeHeight = 0;
    bool Turned = false;  // its transform turns it a quarter: the mode's width is its height
    bool Entered = false; // the toplevel is on it
};

struct Toplevel {
    HWND Window = NULL;
    wl_surface* Surface = nullptr;
    xdg_surface* Role = nullptr;
    xdg_toplevel* Shell = nullptr;
    bool Shown = false;      // ShowToplevel asked for it to be shown, and nothing since to hide it
    bool Committed = false;  // the first commit, which asks the compositor for a size, is made
    bool Configured = false; // a size came, and was acknowledged
    bool Mapped = false;     // it shows a buffer
    int PendingWidth = 0;    // in the configure event not yet acknowledged, logical pixels
    int PendingHeight = 0;
    int Width = 0; // acknowledged, logical pixels
    int Height = 0;
    int BufferScale = 1; // set on the surface
    bool Resized = false; // since the last pump: the picture is to be drawn anew at the new size
    // Where the compositor offers fractional scales: the surface's scale object and viewport, the
    // scale it prefers in 120ths (0 until it has said) and the viewport's destination last set.
    wp_fractional_scale_v1* Fractional = nullptr;
    wp_viewport* Viewport = nullptr;
    std::uint32_t PreferredScale = 0;
    int ViewportWidth = 0;
    int ViewportHeight = 0;
};

struct Connection {
    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    xdg_wm_base* WmBase = nullptr;
    wp_fractional_scale_manager_v1* FractionalScales = nullptr; // null where not offered
    wp_viewporter* Viewporter = nullptr;
    Output Outputs[MostOutputs];
    Toplevel Window;
    wl_callback* Asked = nullptr; // the sync last sent to hear that the compositor answers
    std::int64_t AskedMs = 0;     // when it was sent, or last answered
};
Connection Own;

// --- The globals ---

int Bounded(std::int32_t value, int most) { return value < 0 ? 0 : value > most ? most : value; }

void OnOutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      const char*, const char*, std::int32_t transform)
{
    Output& output = *static_cast<Output*>(data);
    const bool turned = (transform & 1) != 0; // 90 and 270 degrees, flipped or not
    if (turned != output.Turned) {
        output.Turned = turned;
        std::swap(output.ModeWidth, output.ModeHeight);
    }
}

void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                  std::int32_t refresh)
{
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        Output& output = *static_cast<Output*>(data);
        output.RefreshMhz = refresh;
        output.ModeWidth = Bounded(output.Turned ? height : width, LargestSide);
        output.ModeHeight = Bounded(output.Turned ? width : height, LargestSide);
    }
}

void OnOutputDone(void*, wl_output*) {}

void OnOutputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->Scale = factor > 0 ? Bounded(factor, LargestScale) : 1;
}

void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener OutputListener = {OnOutputGeometry, OnOutputMode,        OnOutputDone,
                                           OnOutputScale,    OnOutputName,        OnOutputDescription};

void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener WmBaseListener = {OnPing};

template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && Own.Compositor == nullptr && version >= 3) {
        Own.Compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && Own.Shm == nullptr) {
        Own.Shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && Own.WmBase == nullptr) {
        Own.WmBase = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(Own.WmBase, &WmBaseListener, nullptr);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
               Own.FractionalScales == nullptr) {
        Own.FractionalScales = Bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface,
                                                                    version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && Own.Viewporter == nullptr) {
        Own.Viewporter = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        BindSeat(registry, name, version);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        for (Output& output : Own.Outputs) {
            if (output.Handle == nullptr) {
                output.Name = name;
                output.Handle = Bind<wl_output>(registry, name, wl_output_interface, version, 2);
                wl_output_add_listener(output.Handle, &OutputListener, &output);
                break;
            }
        }
    }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t name)
{
    for (Output& output : Own.Outputs) {
        if (output.Handle != nullptr && output.Name == name) {
            wl_output_destroy(output.Handle);
            output = Output{};
        }
    }
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// --- The toplevel ---

// The scale of the outputs the toplevel is on, or before it is on any, of all outputs: the largest,
// so that no output enlarges the buffer.
int OutputScale()
{
    int entered = 0;
    int any = 1;
    for (const Output& output : Own.Outputs) {
        if (output.Handle != nullptr) {
            any = output.Scale > any ? output.Scale : any;
            if (output.Entered) {
                entered = output.Scale > entered ? output.Scale : entered;
            }
        }
    }
    return entered > 0 ? entered : any;
}

// The most device pixels the toplevel can have: the modes of the outputs it is on, or before it is
// on any, the largest of all outputs. A full-screen toplevel has its output's, whatever rounding
// of a logical size by a fractional scale makes of them.
SDL_Point OutputBounds()
{
    SDL_Point entered = {0, 0};
    SDL_Point any = {0, 0};
    for (const Output& output : Own.Outputs) {
        if (output.Handle == nullptr || output.ModeWidth == 0 || output.ModeHeight == 0) {
            continue;
        }
        SDL_Point& bounds = output.Entered ? entered : any;
        bounds.x = output.ModeWidth > bounds.x ? output.ModeWidth : bounds.x;
        bounds.y = output.ModeHeight > bounds.y ? output.ModeHeight : bounds.y;
    }
    if (entered.x > 0) {
        return entered;
    }
    if (any.x > 0) {
        return any;
    }
    return {LargestSide, LargestSide};
}

void MarkOutput(wl_output* handle, bool entered)
{
    const int scale = OutputScale();
    const SDL_Point bounds = OutputBounds();
    for (Output& output : Own.Outputs) {
        if (output.Handle == handle) {
            output.Entered = entered;
        }
    }
    // On an output of another scale or size, the buffers take another size.
    const SDL_Point now = OutputBounds();
    Own.Window.Resized = Own.Window.Resized || OutputScale() != scale || now.x != bounds.x || now.y != bounds.y;
}

void OnSurfaceEnter(void*, wl_surface*, wl_output* output) { MarkOutput(output, true); }
void OnSurfaceLeave(void*, wl_surface*, wl_output* output) { MarkOutput(output, false); }

const wl_surface_listener SurfaceListener = {OnSurfaceEnter, OnSurfaceLeave};

void OnToplevelConfigure(void*, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*)
{
    Own.Window.PendingWidth = Bounded(width, LargestSide);
    Own.Window.PendingHeight = Bounded(height, LargestSide);
}

void OnToplevelClose(void*, xdg_toplevel*) { PostWindowMessage(Own.Window.Window, WM_CLOSE, 0, 0); }
void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

// A new preferred scale makes buffers of another size, as a new output scale does.
void OnPreferredScale(void*, wp_fractional_scale_v1*, std::uint32_t scale)
{
    Toplevel& window = Own.Window;
    if (scale > 120 * LargestScale) {
        return; // no scale of an output
    }
    if (scale != window.PreferredScale) {
        window.PreferredScale = scale;
        window.Resized = true;
    }
}

const wp_fractional_scale_v1_listener FractionalListener = {OnPreferredScale};

const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                OnToplevelCapabilities};

void OnRoleConfigure(void*, xdg_surface* role, std::uint32_t serial)
{
    Toplevel& window = Own.Window;
    xdg_surface_ack_configure(role, serial);
    // Zero leaves the size to the client: a full-screen window takes the size it would have been given.
    const int width = window.PendingWidth > 0 ? window.PendingWidth : (window.Width > 0 ? window.Width : 640);
    const int height = window.PendingHeight > 0 ? window.PendingHeight : (window.Height > 0 ? window.Height : 480);
    if (width != window.Width || height != window.Height) {
        window.Width = width;
        window.Height = height;
        window.Resized = true;
    }
    window.Configured = true;
}

const xdg_surface_listener RoleListener = {OnRoleConfigure};

// What the events said, once they are all read. Not in the listeners, since the picture may be
// presented again, which reads the connection itself. The compositor keeps what it was last given,
// so only a new size (or scale) needs the picture again, also while it stands.
void Announce()
{
    Toplevel& window = Own.Window;
    if (window.Shown && !window.Mapped && window.Configured) {
        // The size came after ShowToplevel's wait for it: the first picture goes now, and with it
        // the toplevel is mapped.
        window.Mapped = true;
        window.Resized = true;
    }
    if (window.Window == NULL || !window.Resized) {
        return;
    }
    window.Resized = false;
    OnResized(window.Window);
    if (window.Mapped) {
        OnExposed(window.Window);
    }
}

[[noreturn]] void Lost() { WaylandConnectionLost(Own.Display); }

void OnAnswered(void*, wl_callback* callback, std::uint32_t)
{
    wl_callback_destroy(callback);
    Own.Asked = nullptr;
    Own.AskedMs = NowMs();
}

const wl_callback_listener AnsweredListener = {OnAnswered};

// While the program waits on the compositor: asks it again whether it answers, or where it has left
// the last asking unanswered too long, ends the program.
void CheckAnswering()
{
    if (Own.Asked != nullptr) {
        if (NowMs() - Own.AskedMs > AnswerWaitMs) {
            char what[96];
            std::snprintf(what, sizeof(what), "the Wayland compositor has not answered for %lld s",
                          static_cast<long long>(AnswerWaitMs / 1000));
            WindowSystemLost(what);
        }
        return;
    }
    if (NowMs() - Own.AskedMs >= AskEveryMs) {
        Own.Asked = wl_display_sync(Own.Display);
        wl_callback_add_listener(Own.Asked, &AnsweredListener, nullptr);
        Own.AskedMs = NowMs();
        wl_display_flush(Own.Display);
    }
}

// A round trip to the compositor, waited for as long as it answers within AnswerWaitMs; false where
// it did not, or the connection failed.
bool RoundTrip()
{
    wl_display* display = Own.Display;
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    static const wl_callback_listener Listener = {[](void* data, wl_callback*, std::uint32_t) {
        *static_cast<bool*>(data) = true;
    }};
    wl_callback_add_listener(callback, &Listener, &answered);
    const std::int64_t deadline = NowMs() + AnswerWaitMs;
    bool failed = false;
    while (!answered && !failed) {
        failed = (wl_display_flush(display) < 0 && errno != EAGAIN) || wl_display_dispatch_pending(display) < 0;
        const std::int64_t left = deadline - NowMs();
        if (answered || failed) {
            break;
        }
        if (left <= 0) {
            Trace("the compositor did not answer in %lld ms", static_cast<long long>(AnswerWaitMs));
            break;
        }
        pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
        failed = poll(&connection, 1, static_cast<int>(left)) > 0 && wl_display_dispatch(display) < 0;
    }
    wl_callback_destroy(callback);
    return answered;
}

// libwayland's own words on a connection that fails (a descriptor that could not be received, a
// protocol error) go to the trace: the program's one line says the connection is lost, and why.
void TraceLibraryMessage(const char* format, va_list arguments)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, arguments);
    line[std::strcspn(line, "\n")] = '\0';
    Trace("libwayland: %s", line);
}

// One read of the connection: what has come within the time, dispatched.
bool ReadOnce(int timeoutMs)
{
    wl_display* display = Own.Display;
    bool handled = false;
    while (wl_display_prepare_read(display) != 0) {
        const int dispatched = wl_display_dispatch_pending(display);
        if (dispatched < 0) {
            Lost();
        }
        handled = handled || dispatched > 0;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        Lost();
    }
    pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
    const int ready = handled ? 0 : poll(&connection, 1, timeoutMs);
    if (ready > 0) {
        if (wl_display_read_events(display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(display);
    }
    const int dispatched = wl_display_dispatch_pending(display);
    if (dispatched < 0) {
        Lost();
    }
    return handled || dispatched > 0 || ready > 0;
}

} // namespace

void WaylandConnectionLost(wl_display* display)
{
    const int error = wl_display_get_error(display);
    char what[160];
    std::snprintf(what, sizeof(what), "lost the connection to the Wayland compositor (%s)",
                  std::strerror(error != 0 ? error : errno));
    WindowSystemLost(what);
}

bool OpenOwnWayland()
{
    Own.Display = wl_display_connect(nullptr);
    if (Own.Display == nullptr) {
        return false;
    }
    wl_log_set_handler_client(TraceLibraryMessage);
    Own.Registry = wl_display_get_registry(Own.Display);
    wl_registry_add_listener(Own.Registry, &RegistryListener, nullptr);
    // The globals, then what the outputs and the seat say of themselves.
    if (!RoundTrip() || !RoundTrip() || Own.Compositor == nullptr || Own.Shm == nullptr || Own.WmBase == nullptr) {
        Trace("the compositor offers no %s", Own.Compositor == nullptr ? "wl_compositor (version 3)"
                                             : Own.Shm == nullptr      ? "wl_shm"
                                                                       : "xdg_wm_base");
        CloseOwnWayland();
        return false;
    }
    return true;
}

void CloseOwnWayland()
{
    if (Own.Display == nullptr) {
        return;
    }
    DestroyToplevel();
    ReleaseSeat();
    if (Own.Asked != nullptr) {
        wl_callback_destroy(Own.Asked);
    }
    for (Output& output : Own.Outputs) {
        if (output.Handle != nullptr) {
            wl_output_destroy(output.Handle);
        }
    }
    if (Own.Viewporter != nullptr) {
        wp_viewporter_destroy(Own.Viewporter);
    }
    if (Own.FractionalScales != nullptr) {
        wp_fractional_scale_manager_v1_destroy(Own.FractionalScales);
    }
    if (Own.WmBase != nullptr) {
        xdg_wm_base_destroy(Own.WmBase);
    }
    if (Own.Shm != nullptr) {
        wl_shm_destroy(Own.Shm);
    }
    if (Own.Compositor != nullptr) {
        wl_compositor_destroy(Own.Compositor);
    }
    wl_registry_destroy(Own.Registry);
    wl_display_disconnect(Own.Display);
    Own = Connection{};
}

bool OnOwnWayland() { return Own.Display != nullptr; }

wl_display* OwnWaylandDisplay() { return Own.Display; }
wl_surface* ToplevelSurface() { return Own.Window.Surface; }
wl_shm* OwnWaylandShm() { return Own.Shm; }

bool CreateToplevel(HWND hwnd, const char* title)
{
    Toplevel& window = Own.Window;
    if (Own.Display == nullptr || window.Window != NULL) {
        return false;
    }
    window.Window = hwnd;
    window.Surface = wl_compositor_create_surface(Own.Compositor);
    // The surface's data is its window, for the seat's events.
    wl_surface_add_listener(window.Surface, &SurfaceListener, hwnd);
    window.Role = xdg_wm_base_get_xdg_surface(Own.WmBase, window.Surface);
    xdg_surface_add_listener(window.Role, &RoleListener, nullptr);
    window.Shell = xdg_surface_get_toplevel(window.Role);
    xdg_toplevel_add_listener(window.Shell, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(window.Shell, title);
    xdg_toplevel_set_app_id(window.Shell, program_invocation_short_name);
    // Both or neither: a preferred scale is of use only with a viewport to show the buffer at the
    // logical size.
    if (Own.FractionalScales != nullptr && Own.Viewporter != nullptr) {
        window.Fractional = wp_fractional_scale_manager_v1_get_fractional_scale(Own.FractionalScales, window.Surface);
        wp_fractional_scale_v1_add_listener(window.Fractional, &FractionalListener, nullptr);
        window.Viewport = wp_viewporter_get_viewport(Own.Viewporter, window.Surface);
    }
    return true;
}

void DestroyToplevel()
{
    Toplevel& window = Own.Window;
    if (window.Window == NULL) {
        return;
    }
    if (window.Viewport != nullptr) {
        wp_viewport_destroy(window.Viewport);
        wp_fractional_scale_v1_destroy(window.Fractional);
    }
    xdg_toplevel_destroy(window.Shell);
    xdg_surface_destroy(window.Role);
    wl_surface_destroy(window.Surface);
    wl_display_flush(Own.Display);
    window = Toplevel{};
}

void ShowToplevel(bool show)
{
    Toplevel& window = Own.Window;
    if (window.Window == NULL) {
        return;
    }
    if (!show) {
        if (window.Mapped) {
            wl_surface_attach(window.Surface, nullptr, 0, 0);
            wl_surface_commit(window.Surface);
            wl_display_flush(Own.Display);
        }
        // Mapped anew, a toplevel starts again from a commit without a buffer.
        window.Shown = false;
        window.Mapped = false;
        window.Committed = false;
        window.Configured = false;
        return;
    }
    window.Shown = true;
    if (!window.Committed) {
        window.Committed = true;
        wl_surface_commit(window.Surface);
    }
    // The first picture needs the size.
    const std::int64_t deadline = NowMs() + ConfigureWaitMs;
    while (!window.Configured && NowMs() < deadline) {
        ReadOnce(static_cast<int>(deadline - NowMs()));
    }
    window.Resized = false;
    window.Mapped = window.Configured;
}

void SetToplevelFullScreen(bool fullScreen)
{
    if (Own.Window.Window == NULL) {
        return;
    }
    if (fullScreen) {
        xdg_toplevel_set_fullscreen(Own.Window.Shell, nullptr);
    } else {
        xdg_toplevel_unset_fullscreen(Own.Window.Shell);
    }
    wl_display_flush(Own.Display);
}

int ToplevelRefreshRate()
{
    int entered = 0;
    int any = 0;
    for (const Output& output : Own.Outputs) {
        if (output.Handle != nullptr) {
            any = any > 0 ? any : output.RefreshMhz;
            entered = entered > 0 || !output.Entered ? entered : output.RefreshMhz;
        }
    }
    const int millihertz = entered > 0 ? entered : any;
    return (millihertz + 500) / 1000;
}

bool ToplevelPixelSize(int& width, int& height)
{
    Toplevel& window = Own.Window;
    if (!window.Configured) {
        return false;
    }
    if (window.Viewport != nullptr && window.PreferredScale != 0) {
        // The buffer's pixels are the device's, the viewport gives the surface its logical size,
        // and the buffer scale stays 1, as the fractional scale's protocol asks.
        if (window.BufferScale != 1) {
            window.BufferScale = 1;
            wl_surface_set_buffer_scale(window.Surface, 1);
        }
        if (window.Width != window.ViewportWidth || window.Height != window.ViewportHeight) {
            window.ViewportWidth = window.Width;
            window.ViewportHeight = window.Height;
            wp_viewport_set_destination(window.Viewport, window.Width, window.Height);
        }
        const SDL_Point device = DevicePixelSize(window.Width, window.Height, window.PreferredScale);
        const SDL_Point bounds = OutputBounds();
        width = device.x < bounds.x ? device.x : bounds.x;
        height = device.y < bounds.y ? device.y : bounds.y;
        return true;
    }
    // Each logical pixel a square of whole device pixels, as many as the output has to one; no
    // more of them than the output has (the buffer scale divides them back into the size asked).
    const int scale = OutputScale();
    if (scale != window.BufferScale) {
        window.BufferScale = scale;
        wl_surface_set_buffer_scale(window.Surface, scale);
    }
    const SDL_Point bounds = OutputBounds();
    width = window.Width * scale < bounds.x ? window.Width * scale : bounds.x / scale * scale;
    height = window.Height * scale < bounds.y ? window.Height * scale : bounds.y / scale * scale;
    return true;
}

bool PumpOwnWayland(int timeoutMs)
{
    const bool handled = ReadOnce(timeoutMs);
    Announce();
    if (Own.Window.Shown && !Own.Window.Mapped) {
        CheckAnswering();
    }
    return handled;
}

} // namespace sdl_platform
