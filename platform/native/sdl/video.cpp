#include "sdl/video.h"

#include "sdl/visuals.h"
#include "trace.h"
#include "x11/errors.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace native::sdl {

namespace {

// Where libwayland looks for the socket WAYLAND_DISPLAY (or wayland-0) names: an absolute path as it
// is, else in XDG_RUNTIME_DIR; empty without a runtime directory to look in.
std::string WaylandSocketPath()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        name = "wayland-0";
    }
    if (name[0] == '/') {
        return name;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime == nullptr || runtime[0] == '\0' ? std::string() : std::string(runtime) + "/" + name;
}

bool WaylandSocketExists()
{
    const std::string path = WaylandSocketPath();
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The box says only "Couldn't init DirectDraw", as on Windows; a Linux user also needs to know that
// no display was found, and where it was looked for.
void SayNoDisplay(bool compositorFit, const char* sdlError)
{
    const std::string requested = Set("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string where;
    if (requested.empty() || requested == "x11") {
        where = Set("DISPLAY") ? std::string("the X display ") + std::getenv("DISPLAY") + " (DISPLAY) could not be opened"
                               : std::string("DISPLAY is not set");
    }
    if (requested.empty() || requested == "wayland") {
        const std::string socket = WaylandSocketPath();
        where += where.empty() ? "" : "; ";
        if (socket.empty()) {
            where += "no Wayland socket looked for, as XDG_RUNTIME_DIR is not set";
        } else if (!WaylandSocketExists()) {
            where += "no Wayland socket at " + socket;
        } else {
            where += "the Wayland compositor at " + socket +
                     (compositorFit ? " could not be used" : " offers no xdg-shell, which the window needs");
        }
    }
    if (where.empty()) {
        where = "SDL_VIDEODRIVER=" + requested + " could not be opened";
    }
    std::fprintf(stderr, "%s: no display found: %s%s%s%s\n", program_invocation_short_name, where.c_str(),
                 sdlError != nullptr ? " (SDL: " : "", sdlError != nullptr ? sdlError : "", sdlError != nullptr ? ")" : "");
    std::fflush(stderr);
}

// Drivers that draw nowhere anybody can see.
bool Invisible(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// What SDL's start would spend on things these programs never use, where the user has not chosen
// otherwise: Xlib's input method parses the locale's whole table of compose sequences (some 15 ms;
// the programs read keys, never text), and with no session bus to be found D-Bus forks a helper to
// start one (SDL wants the bus only for text input and the screen saver, which X11 also keeps off).
// The compose table is skipped only where SDL's X11 driver is the one tried: xkbcommon, which reads
// the table as SDL's Wayland driver starts, cannot take an empty one and says so on stderr.
void SkipUnusedStartUp(bool x11Only)
{
    if (x11Only) {
        setenv("XCOMPOSEFILE", "/dev/null", 0);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    const bool userBus = runtime != nullptr && runtime[0] != '\0' &&
                         stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    if (!userBus) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
}

// Which of SDL's drivers to try, in that order, where SDL_VIDEODRIVER leaves it to the stand-in:
// Wayland first where a compositor can be reached, X11 next, as SDL 3 does (SDL 2 tries X11 first,
// which on a Wayland session is XWayland, scaled by the compositor). Null: nothing to try. A
// compositor without xdg-shell (a kiosk's fullscreen shell) is not tried: SDL 2.26 would wait
// there for ever for its window to be configured, or crash in its decoration library.
const char* SdlDrivers(bool compositorFit)
{
    if (compositorFit) {
        return Set("DISPLAY") ? "wayland,x11" : "wayland";
    }
    return Set("DISPLAY") ? "x11" : nullptr;
}

} // namespace

bool OpenVideo(const char* requested, bool compositorFit)
{
    if (requested != nullptr && std::strcmp(requested, "wayland") == 0 && !compositorFit) {
        SayNoDisplay(false, nullptr);
        return false; // SDL's driver could only hang or crash there
    }
    bool x11Only = requested != nullptr && std::strcmp(requested, "x11") == 0;
    const char* drivers = requested == nullptr ? SdlDrivers(compositorFit) : nullptr;
    if (requested == nullptr) {
        if (drivers == nullptr) {
            SayNoDisplay(compositorFit, nullptr);
            return false;
        }
        x11Only = std::strcmp(drivers, "x11") == 0;
    }
    // Signals keep their usual effect instead of turning into a quit event nobody asked for; the
    // window stays on the screen when another one takes the focus, as a desktop window would.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window framebuffer is the display's own memory (shared with the X server), not a texture
    // of a renderer that may well be a software rasterizer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (drivers != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    }
    // The windows are borderless: SDL's decoration library has nothing to draw, and its plugin for
    // compositors without server-side decorations (Weston's) loads cairo, pango and fonts.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    PreferScreenVisual();
    SkipUnusedStartUp(x11Only);
    // SDL puts back the X error handler it finds as it quits, before closing the connection its
    // wake-ups went over: this one must be there first.
    x11::IgnoreWakeUpsOfGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Trace("no video: %s", SDL_GetError());
        SayNoDisplay(compositorFit, SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (requested == nullptr && Invisible(driver)) {
        Trace("no display: SDL fell back to %s", driver != nullptr ? driver : "nothing");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SayNoDisplay(compositorFit, nullptr);
        return false;
    }
    // Tests and benchmarks parse this line: keep its form.
    Trace("video driver %s", driver);
    return true;
}

} // namespace native::sdl
