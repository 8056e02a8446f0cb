// The own client's one window: a full-screen xdg-shell toplevel, sized in device pixels.
#pragma once

#include "backend.h"

#include <windows.h>

#include <cstdint>

struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct wp_fractional_scale_v1;
struct wp_viewport;

namespace native::wayland {

class Client;

class Toplevel final : public DisplayWindow {
public:
    Toplevel(Client& client, HWND hwnd, const char* title);
    ~Toplevel() override;

    // Maps the toplevel (once the compositor has said its size) or unmaps it.
    void Show(bool show) override;
    // A Wayland compositor gives the focus as it sees fit: the toplevel asks nothing.
    void TakeFocus() override {}
    // xdg-shell never tells a toplevel that it is minimized.
    bool Minimized() const override { return false; }
    // The compositor gives a full-screen toplevel the size of its output.
    void Cover(bool cover) override;
    int RefreshRate() const override;
    void Size(int& width, int& height) const override;

    // Its size in device pixels, the size of the buffers shown on it; false before the compositor
    // has given it one. Also sets the surface's buffer scale, or where the compositor has told a
    // fractional scale, its viewport, for that size.
    bool PixelSize(int& width, int& height);
    // It is on that output, or no longer.
    void MarkOutput(wl_output* output, bool entered);
    // A new size or scale: the picture is repainted at it, also while it stands.
    void Resized();
    // Shown, and waiting for the compositor to say its size before it can be mapped.
    bool AwaitsSize() const { return Shown && !Mapped; }

    Client& Owner;
    const HWND Handle;
    wl_surface* Surface = nullptr;
    xdg_surface* Role = nullptr;
    xdg_toplevel* Shell = nullptr;
    bool Shown = false;      // Show asked for it to be shown, and nothing since to hide it
    bool Committed = false;  // the first commit, which asks the compositor for a size, is made
    bool Configured = false; // a size came, and was acknowledged
    bool Mapped = false;     // it shows a buffer
    int PendingWidth = 0;    // in the configure event not yet acknowledged, logical pixels
    int PendingHeight = 0;
    int Width = 0; // acknowledged, logical pixels
    int Height = 0;
    int BufferScale = 1; // set on the surface
    // Where the compositor offers fractional scales: the surface's scale object and viewport, the
    // scale it prefers in 120ths (0 until it has said) and the viewport's destination last set.
    wp_fractional_scale_v1* Fractional = nullptr;
    wp_viewport* Viewport = nullptr;
    std::uint32_t PreferredScale = 0;
    int ViewportWidth = 0;
    int ViewportHeight = 0;
};

} // namespace native::wayland
