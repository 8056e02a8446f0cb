/*
 * Ties each SDL window to one object, which SDL events find again through a pointer kept in the
 * window's own data. The constructor and Renew ask SDL for the X11 or Wayland handles first, since
 * the colormap and full-screen calls after that go by them. A null X11 connection sends
 * full-screen requests through SDL.
 */
#include "sdl/window.h"

#include "x11/window.h"

#include <SDL_syswm.h>

#include <algorithm>

namespace native::sdl {

namespace {

// The name under which an SDL window keeps its Window.
constexpr const char* Ours = "plasma-window";

} // namespace

// Takes over the SDL window, which the destructor destroys.
Window::Window(SDL_Window* window, HWND hwnd, std::vector<Window*>& windows) : Sdl(window), Handle(hwnd), Listed(windows)
{
    Listed.push_back(this);
    SDL_SetWindowData(Sdl, Ours, this);
    Learn();
    if (X11Connection != nullptr) {
        x11::ShareScreenColormap(X11Connection, X11Window);
    }
}

Window::~Window()
{
    // The entry must still be in the list, as erasing end() is undefined: nothing else may take it
    // out.
    Listed.erase(std::find(Listed.begin(), Listed.end(), this));
    SDL_DestroyWindow(Sdl);
}

// The one place that asks SDL which window system it is on.
void Window::Learn()
{
    SDL_SysWMinfo info;
    // SDL fills info only for a caller that states its version first.
    SDL_VERSION(&info.version);
    // Cleared before asking, so that a failed query or another window system leaves no handle of
    // an earlier window.
    X11Connection = nullptr;
    X11Window = 0;
    WaylandDisplay = nullptr;
    WaylandSurface = nullptr;
    if (!SDL_GetWindowWMInfo(Sdl, &info)) {
        return;
    }
    if (info.subsystem == SDL_SYSWM_X11) {
        X11Connection = info.info.x11.display;
        X11Window = info.info.x11.window;
    } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
        WaylandDisplay = info.info.wl.display;
        WaylandSurface = info.info.wl.surface;
    }
}

HWND Window::HandleOf(Uint32 sdlWindowId)
{
    SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
    // An event may name a window already destroyed or one without our pointer: both give NULL.
    const auto* ours = window != nullptr ? static_cast<const Window*>(SDL_GetWindowData(window, Ours)) : nullptr;
    return ours != nullptr ? ours->Handle : NULL;
}

void Window::Show(bool show)
{
    if (show) {
        SDL_ShowWindow(Sdl);
    } else {
        SDL_HideWindow(Sdl);
    }
}

void Window::TakeFocus()
{
    SDL_RaiseWindow(Sdl);
    SDL_SetWindowInputFocus(Sdl);
}

bool Window::Minimized() const { return (SDL_GetWindowFlags(Sdl) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::Cover(bool cover)
{
    if (cover) {
        int display = SDL_GetWindowDisplayIndex(Sdl);
        SDL_Rect bounds;
        // With no display known for the window, the first one is taken.
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
            display = 0;
            SDL_GetDisplayBounds(display, &bounds);
        }
        SDL_SetWindowPosition(Sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(Sdl, bounds.w, bounds.h);
    }
    SetFullScreen(cover);
}

int Window::RefreshRate() const
{
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(Sdl);
    return SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                                    : 0;
}

void Window::SetFullScreen(bool fullScreen)
{
    // SDL handles a shown window and anything not on X11; a hidden X11 window gets its state set
    // directly.
    if (X11Connection == nullptr || (SDL_GetWindowFlags(Sdl) & SDL_WINDOW_SHOWN)) {
        SDL_SetWindowFullscreen(Sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    x11::SetFullScreenState(X11Connection, X11Window, fullScreen);
}

void Window::Renew()
{
    Learn();
    if (X11Connection != nullptr) {
        x11::ShareScreenColormap(X11Connection, X11Window);
    }
    if (!(SDL_GetWindowFlags(Sdl) & SDL_WINDOW_SHOWN)) {
        SetFullScreen(true);
    }
}

} // namespace native::sdl
