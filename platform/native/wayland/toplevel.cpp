// The own client's toplevel: one full-screen xdg-shell window, whose size in device pixels
// (PixelSize) the framebuffer's buffers take.
//
// On an output of a fractional scale a buffer of a whole-number scale is enlarged or shrunk by the
// compositor, and the frame's sharp blocks come out smeared. A compositor that offers
// wp_fractional_scale_v1 and wp_viewporter tells the surface the scale it prefers, in 120ths; the
// buffers are then that many device pixels (the logical size times the scale, rounded half away
// from zero, as that protocol has it for toplevels) and the viewport shows them at the logical
// size, each buffer pixel on one device pixel.
#include "wayland/toplevel.h"

#include "wayland/client.h"
#include "wayland/fractional_scale.h"
#include "win32/reports.h"

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cerrno>

namespace native::wayland {

namespace {

// How long the first picture waits for the compositor to say the toplevel's size. A size that
// comes later maps the toplevel then (OnRoleConfigure).
constexpr std::int64_t ConfigureWaitMs = 1000;

void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) { static_cast<Toplevel*>(data)->MarkOutput(output, true); }
void OnSurfaceLeave(void* data, wl_surface*, wl_output* output) { static_cast<Toplevel*>(data)->MarkOutput(output, false); }

const wl_surface_listener SurfaceListener = {OnSurfaceEnter, OnSurfaceLeave};

void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*)
{
    Toplevel& window = *static_cast<Toplevel*>(data);
    window.PendingWidth = Bounded(width, LargestSide);
    window.PendingHeight = Bounded(height, LargestSide);
}

void OnToplevelClose(void* data, xdg_toplevel*) { ReportClose(static_cast<Toplevel*>(data)->Handle); }
void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                OnToplevelCapabilities};

// A new preferred scale makes buffers of another size, as a new output scale does.
void OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale)
{
    Toplevel& window = *static_cast<Toplevel*>(data);
    if (scale > 120 * LargestScale) {
        return; // no scale of an output
    }
    if (scale != window.PreferredScale) {
        window.PreferredScale = scale;
        window.Resized();
    }
}

const wp_fractional_scale_v1_listener FractionalListener = {OnPreferredScale};

void OnRoleConfigure(void* data, xdg_surface* role, std::uint32_t serial)
{
    Toplevel& window = *static_cast<Toplevel*>(data);
    xdg_surface_ack_configure(role, serial);
    // Zero leaves the size to the client: a full-screen window takes the size it would have been given.
    const int width = window.PendingWidth > 0 ? window.PendingWidth : (window.Width > 0 ? window.Width : 640);
    const int height = window.PendingHeight > 0 ? window.PendingHeight : (window.Height > 0 ? window.Height : 480);
    window.Configured = true;
    // The size came after Show's wait for it: the first picture goes now, and with it the toplevel
    // is mapped.
    const bool late = window.AwaitsSize();
    window.Mapped = window.Mapped || late;
    if (late || width != window.Width || height != window.Height) {
        window.Width = width;
        window.Height = height;
        window.Resized();
    }
}

const xdg_surface_listener RoleListener = {OnRoleConfigure};

} // namespace

Toplevel::Toplevel(Client& client, HWND hwnd, const char* title) : Owner(client), Handle(hwnd)
{
    Surface = wl_compositor_create_surface(Owner.Compositor);
    wl_surface_add_listener(Surface, &SurfaceListener, this);
    Role = xdg_wm_base_get_xdg_surface(Owner.WmBase, Surface);
    xdg_surface_add_listener(Role, &RoleListener, this);
    Shell = xdg_surface_get_toplevel(Role);
    xdg_toplevel_add_listener(Shell, &ToplevelListener, this);
    xdg_toplevel_set_title(Shell, title);
    xdg_toplevel_set_app_id(Shell, program_invocation_short_name);
    // Both or neither: a preferred scale is of use only with a viewport to show the buffer at the
    // logical size.
    if (Owner.FractionalScales != nullptr && Owner.Viewporter != nullptr) {
        Fractional = wp_fractional_scale_manager_v1_get_fractional_scale(Owner.FractionalScales, Surface);
        wp_fractional_scale_v1_add_listener(Fractional, &FractionalListener, this);
        Viewport = wp_viewporter_get_viewport(Owner.Viewporter, Surface);
    }
    Owner.Window = this;
}

Toplevel::~Toplevel()
{
    if (Viewport != nullptr) {
        wp_viewport_destroy(Viewport);
        wp_fractional_scale_v1_destroy(Fractional);
    }
    xdg_toplevel_destroy(Shell);
    xdg_surface_destroy(Role);
    wl_surface_destroy(Surface);
    wl_display_flush(Owner.Connection.Display);
    Owner.Window = nullptr;
}

void Toplevel::Show(bool show)
{
    if (!show) {
        if (Mapped) {
            wl_surface_attach(Surface, nullptr, 0, 0);
            wl_surface_commit(Surface);
            wl_display_flush(Owner.Connection.Display);
        }
        // Mapped anew, a toplevel starts again from a commit without a buffer.
        Shown = false;
        Mapped = false;
        Committed = false;
        Configured = false;
        return;
    }
    if (!Committed) {
        Committed = true;
        wl_surface_commit(Surface);
    }
    // The first picture needs the size.
    Owner.Connection.ReadUntil(AfterMs(ConfigureWaitMs), [this] { return Configured; });
    Mapped = Configured;
    Shown = true;
}

void Toplevel::Cover(bool cover)
{
    if (cover) {
        xdg_toplevel_set_fullscreen(Shell, nullptr);
    } else {
        xdg_toplevel_unset_fullscreen(Shell);
    }
    wl_display_flush(Owner.Connection.Display);
}

int Toplevel::RefreshRate() const { return Owner.RefreshRate(); }

void Toplevel::Size(int& width, int& height) const
{
    width = Width;
    height = Height;
}

void Toplevel::MarkOutput(wl_output* output, bool entered)
{
    const int scale = Owner.OutputScale();
    const Point bounds = Owner.OutputBounds();
    for (Output& known : Owner.Outputs) {
        if (known.Handle == output) {
            known.Entered = entered;
        }
    }
    // On an output of another scale or size, the buffers take another size.
    const Point now = Owner.OutputBounds();
    if (Owner.OutputScale() != scale || now.x != bounds.x || now.y != bounds.y) {
        Resized();
    }
}

// The compositor keeps what it was last given, so only a new size (or scale) needs the picture
// again, also while it stands.
void Toplevel::Resized()
{
    ReportResized(Handle);
    if (Mapped) {
        ReportExposed(Handle);
    }
}

bool Toplevel::PixelSize(int& width, int& height)
{
    if (!Configured) {
        return false;
    }
    if (Viewport != nullptr && PreferredScale != 0) {
        // The buffer's pixels are the device's, the viewport gives the surface its logical size,
        // and the buffer scale stays 1, as the fractional scale's protocol asks.
        if (BufferScale != 1) {
            BufferScale = 1;
            wl_surface_set_buffer_scale(Surface, 1);
        }
        if (Width != ViewportWidth || Height != ViewportHeight) {
            ViewportWidth = Width;
            ViewportHeight = Height;
            wp_viewport_set_destination(Viewport, Width, Height);
        }
        const Point device = DevicePixelSize(Width, Height, PreferredScale);
        const Point bounds = Owner.OutputBounds();
        width = device.x < bounds.x ? device.x : bounds.x;
        height = device.y < bounds.y ? device.y : bounds.y;
        return true;
    }
    // Each logical pixel a square of whole device pixels, as many as the output has to one; no
    // more of them than the output has (the buffer scale divides them back into the size asked).
    const int scale = Owner.OutputScale();
    if (scale != BufferScale) {
        BufferScale = scale;
        wl_surface_set_buffer_scale(Surface, scale);
    }
    const Point bounds = Owner.OutputBounds();
    width = Width * scale < bounds.x ? Width * scale : bounds.x / scale * scale;
    height = Height * scale < bounds.y ? Height * scale : bounds.y / scale * scale;
    return true;
}

} // namespace native::wayland
