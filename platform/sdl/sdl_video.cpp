// Opening SDL's video on a real display, and the stand-in's trace.
#include "sdl_platform.h"
#include "sdl_x11_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace sdl_platform {

namespace {

enum class VideoState { Closed, Open, Unavailable };
VideoState Video = VideoState::Closed;

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool WaylandSocketExists()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') {
        return false;
    }
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string path = name != nullptr && name[0] == '/' ? std::string() : std::string(runtime) + "/";
    path += name != nullptr && name[0] != '\0' ? name : "wayland-0";
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Drivers that draw nowhere anybody can see.
bool Invisible(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// Whether there is a display to show anything on, judged from the environment alone: an X or
// Wayland display, or a video driver the user named in SDL_VIDEODRIVER.
bool DisplayExpected()
{
    if (Set("SDL_VIDEODRIVER")) {
        return true;
    }
    return Set("DISPLAY") || WaylandSocketExists();
}

// What SDL's start would spend on things these programs never use, where the user has not chosen
// otherwise: Xlib's input method parses the locale's whole table of compose sequences (some 15 ms;
// the programs read keys, never text), and with no session bus to be found D-Bus forks a helper to
// start one (SDL wants the bus only for text input and the screen saver, which X11 also keeps off).
// The compose table is skipped only where SDL will take its X11 driver (the one it tries first):
// xkbcommon, which reads the table as SDL's Wayland driver starts, cannot take an empty one and
// says so on stderr.
void SkipUnusedStartUp()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((driver == nullptr || driver[0] == '\0' || std::strcmp(driver, "x11") == 0) && Set("DISPLAY")) {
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

} // namespace

bool OpenVideo()
{
    if (Video != VideoState::Closed) {
        return Video == VideoState::Open;
    }
    Video = VideoState::Unavailable;
    if (!DisplayExpected()) {
        return false;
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
    // With no Wayland socket to connect to, SDL's Wayland driver could only fail, and on the way
    // libwayland prints its own line about XDG_RUNTIME_DIR: only X11 is tried.
    if (!Set("SDL_VIDEODRIVER") && !WaylandSocketExists()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    PreferScreenVisual();
    SkipUnusedStartUp();
    // SDL puts back the X error handler it finds as it quits, before closing the connection its
    // wake-ups went over: this one must be there first.
    IgnoreWakeUpsOfGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Trace("no video: %s", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!Set("SDL_VIDEODRIVER") && Invisible(driver)) {
        Trace("no display: SDL fell back to %s", driver != nullptr ? driver : "nothing");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Tests and benchmarks parse this line: keep its form.
    Trace("video driver %s", driver);
    Video = VideoState::Open;
    ApplyCursor();
    return true;
}

bool VideoIsOpen() { return Video == VideoState::Open; }

void Trace(const char* format, ...)
{
    static const bool enabled = Set("PLASMA_SDL_TRACE");
    if (!enabled) {
        return;
    }
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "plasma-sdl: %s\n", line);
}

} // namespace sdl_platform
