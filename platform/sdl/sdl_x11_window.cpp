// What an X11 window of the stand-in needs beyond what SDL does: to be read like the rest of the
// screen. Tools that read the screen (xwd, ImageMagick's import) read a window whose visual or
// colormap differs from its neighbours' on its own, one request per visible rectangle, and a frame
// presented between two of those requests shows as two frames in one picture. So the window gets
// the screen's TrueColor visual (SDL's default is a DirectColor one where the server offers it) and
// the screen's own colormap instead of a private one of the same visual.
#include "sdl_platform.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace sdl_platform {

void PreferScreenVisual()
{
    // Read by SDL's X11 driver as it starts; it then takes the TrueColor visual of the screen's depth.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
}

void ShareScreenColormap(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* connection = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, info.info.x11.window, &attributes)) {
        return;
    }
    const int screen = XScreenNumberOfScreen(attributes.screen);
    if (attributes.visual == DefaultVisual(connection, screen) && attributes.colormap != DefaultColormap(connection, screen)) {
        XSetWindowColormap(connection, info.info.x11.window, DefaultColormap(connection, screen));
    }
}

} // namespace sdl_platform
