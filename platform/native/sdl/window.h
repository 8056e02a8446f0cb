// A window shown through SDL, and what it is in the window system under SDL: asked of SDL once,
// and again where SDL made the window anew (for a GL renderer).
#pragma once

#include "backend.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <windows.h>

#include <vector>

struct wl_display;
struct wl_surface;

namespace native::sdl {

class Window final : public DisplayWindow {
public:
    // Listed in windows (the back end's) while it exists.
    Window(SDL_Window* window, HWND hwnd, std::vector<Window*>& windows);
    ~Window() override;

    void Show(bool show) override;
    void TakeFocus() override;
    bool Minimized() const override;
    // The desktop keeps its own mode: the window covers the whole screen it is on, placed and sized
    // by hand as well, so that it does so with no window manager to honour the full-screen request.
    void Cover(bool cover) override;
    int RefreshRate() const override;
    void Size(int& width, int& height) const override { SDL_GetWindowSize(Sdl, &width, &height); }

    // Full screen on the desktop as it is; on X11, for a window not yet shown, without SDL's wait for
    // a change that may never come.
    void SetFullScreen(bool fullScreen);
    // After SDL made the window anew (a GL renderer on a window that had none makes SDL create the
    // X11 window anew, of a GL visual): what it is now, the screen's colormap and, before it is
    // shown, the full-screen state again.
    void Renew();

    // The face's window that this one shows, for SDL's events of it.
    static HWND HandleOf(Uint32 sdlWindowId);

    SDL_Window* const Sdl;
    const HWND Handle;
    // Where SDL runs on X11: its connection and the window; null elsewhere.
    Display* X11Connection = nullptr;
    ::Window X11Window = 0;
    // Where SDL runs on Wayland: its connection and the window's surface; null elsewhere.
    wl_display* WaylandDisplay = nullptr;
    wl_surface* WaylandSurface = nullptr;

private:
    void Learn();

    std::vector<Window*>& Listed;
};

} // namespace native::sdl
