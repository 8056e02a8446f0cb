// What an X11 window of the stand-in needs beyond what SDL does.
//
// To be read like the rest of the screen. Tools that read the screen (xwd, ImageMagick's import)
// read a window whose visual or colormap differs from its neighbours' on its own, one request per
// visible rectangle, and a frame presented between two of those requests shows as two frames in
// one picture. So the window gets
// the screen's TrueColor visual (SDL's default is a DirectColor one where the server offers it) and
// the screen's own colormap instead of a private one of the same visual; a window SDL makes anew
// for GL is asked for the screen's visual too, where that has GL.
//
// To have the focus again where nobody else would give it: with no window manager, the X server
// leaves the focus on nothing once the window that had it goes (another program's, which took it
// from this one), and this window would wait for it for ever, Esc unheard.
//
// To be full screen without a wait: SDL asks the window manager for full screen again as the window
// is mapped and then waits up to 100 ms for the window to change, which it never does where the
// window covers the screen already or no window manager runs. The state is set here instead, on the
// window before it is mapped, where window managers read it; the window covers the screen by its own
// position and size as well.
#include "sdl_platform.h"
#include "sdl_x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sdl_platform {

bool X11WindowOf(SDL_Window* window, Display*& connection, ::Window& x11Window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    connection = info.info.x11.display;
    x11Window = info.info.x11.window;
    return true;
}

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

void ShareScreenColormap(SDL_Window* window)
{
    Display* connection = nullptr;
    ::Window x11Window = 0;
    XWindowAttributes attributes;
    if (!X11WindowOf(window, connection, x11Window) || !XGetWindowAttributes(connection, x11Window, &attributes)) {
        return;
    }
    const int screen = XScreenNumberOfScreen(attributes.screen);
    if (attributes.visual == DefaultVisual(connection, screen) && attributes.colormap != DefaultColormap(connection, screen)) {
        XSetWindowColormap(connection, x11Window, DefaultColormap(connection, screen));
    }
}

bool PlainBoxColours(SDL_MessageBoxColorScheme& scheme)
{
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(connection);
    const Visual* visual = DefaultVisual(connection, screen);
    const bool wordsAreColours = visual->c_class == TrueColor && visual->red_mask == 0xff0000 &&
                                 visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    if (!wordsAreColours) {
        // The box takes a colour's word, r << 16 | g << 8 | b, as the pixel value itself.
        auto asColour = [](unsigned long pixel) {
            return SDL_MessageBoxColor{static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                                       static_cast<Uint8>(pixel)};
        };
        const SDL_MessageBoxColor black = asColour(BlackPixel(connection, screen));
        const SDL_MessageBoxColor white = asColour(WhitePixel(connection, screen));
        scheme.colors[SDL_MESSAGEBOX_COLOR_BACKGROUND] = white;
        scheme.colors[SDL_MESSAGEBOX_COLOR_TEXT] = black;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BORDER] = black;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND] = white;
        scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED] = black;
        // The program's own colormap (plasma8's palette) may be the one the screen shows.
        XInstallColormap(connection, DefaultColormap(connection, screen));
    }
    XCloseDisplay(connection);
    return !wordsAreColours;
}

void SetFullScreen(SDL_Window* window, bool fullScreen)
{
    Display* connection = nullptr;
    ::Window x11Window = 0;
    if (!X11WindowOf(window, connection, x11Window) || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    const Atom state = XInternAtom(connection, "_NET_WM_STATE", False);
    if (!fullScreen) {
        XDeleteProperty(connection, x11Window, state);
    } else {
        Atom value = XInternAtom(connection, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(connection, x11Window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    XFlush(connection);
}

bool PreferScreenVisualForGl(SDL_Window* window)
{
    Display* connection = nullptr;
    ::Window x11Window = 0;
    XWindowAttributes attributes;
    if (!X11WindowOf(window, connection, x11Window) || !XGetWindowAttributes(connection, x11Window, &attributes)) {
        return false;
    }
    const VisualID visual = XVisualIDFromVisual(DefaultVisual(connection, XScreenNumberOfScreen(attributes.screen)));
    char id[32];
    std::snprintf(id, sizeof(id), "0x%lx", static_cast<unsigned long>(visual));
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
    return true;
}

void ForgetVisualForGl() { SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, ""); }

void TakeFocusNobodyHas(SDL_Window* window)
{
    Display* connection = nullptr;
    ::Window x11Window = 0;
    if (window == nullptr || !X11WindowOf(window, connection, x11Window)) {
        return;
    }
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    XWindowAttributes attributes;
    if ((focus != None && focus != PointerRoot && focus != DefaultRootWindow(connection)) ||
        !XGetWindowAttributes(connection, x11Window, &attributes) || attributes.map_state != IsViewable) {
        return;
    }
    // A window manager gives the focus as it sees fit, also to nobody.
    char name[32];
    std::snprintf(name, sizeof(name), "WM_S%d", XScreenNumberOfScreen(attributes.screen));
    if (XGetSelectionOwner(connection, XInternAtom(connection, name, False)) != None) {
        return;
    }
    Trace("the focus is nobody's, and no window manager gives it: taken again");
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
}

void RenewWindowState(SDL_Window* window)
{
    ShareScreenColormap(window);
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
        SetFullScreen(window, true);
    }
}

} // namespace sdl_platform
