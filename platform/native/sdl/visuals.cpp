#include "sdl/visuals.h"

#include "sdl/window.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace native::sdl {

void PreferScreenVisual()
{
    // Read by SDL's X11 driver as it starts; it then takes the TrueColor visual of the screen's depth.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
}

void PreferIndexedScreenVisual()
{
    static bool asked = false;
    SDL_DisplayMode mode;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (asked || driver == nullptr || std::strcmp(driver, "x11") != 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0 ||
        SDL_BITSPERPIXEL(mode.format) > 8) {
        return;
    }
    asked = true;
    // SDL's connection is out of reach before a window exists; a screen this old is rare enough
    // for a connection of its own, for a moment.
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return;
    }
    const Visual* visual = DefaultVisual(connection, DefaultScreen(connection));
    if (visual->c_class == PseudoColor) {
        char id[32];
        std::snprintf(id, sizeof(id), "0x%lx", static_cast<unsigned long>(visual->visualid));
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
    }
    XCloseDisplay(connection);
}

bool PreferScreenVisualForGl(const Window& window)
{
    XWindowAttributes attributes;
    if (window.X11Connection == nullptr || !XGetWindowAttributes(window.X11Connection, window.X11Window, &attributes)) {
        return false;
    }
    const VisualID visual =
        XVisualIDFromVisual(DefaultVisual(window.X11Connection, XScreenNumberOfScreen(attributes.screen)));
    char id[32];
    std::snprintf(id, sizeof(id), "0x%lx", static_cast<unsigned long>(visual));
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
    return true;
}

void ForgetVisualForGl() { SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, ""); }

} // namespace native::sdl
