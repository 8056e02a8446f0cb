#include "sdl/events.h"

#include "sdl/window.h"
#include "trace.h"
#include "win32/reports.h"

namespace native::sdl {

namespace {

void ReportWindowEvent(const SDL_WindowEvent& event)
{
    const HWND hwnd = Window::HandleOf(event.windowID);
    if (hwnd == NULL) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        ReportClose(hwnd);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ReportFocusGained(hwnd);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReportFocusLost(hwnd);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        ReportExposed(hwnd);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ReportResized(hwnd);
        break;
    default:
        break;
    }
}

// SDL's scan codes are the keys' USB HID usages; lParam takes the low byte of SDL's.
void ReportKey(const SDL_KeyboardEvent& event)
{
    PressedKey key;
    key.Usage = event.keysym.scancode;
    if (event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z) {
        key.Letter = static_cast<char>('a' + (event.keysym.sym - SDLK_a));
    }
    key.ScanCode = static_cast<std::uint8_t>(event.keysym.scancode & 0xFF);
    key.Repeat = event.repeat != 0;
    ReportKeyDown(Window::HandleOf(event.windowID), key);
}

} // namespace

void Report(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        ReportWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        ReportKey(event.key);
        break;
    case SDL_QUIT:
        // With SDL's signal handlers and its quit on the last window's close turned off, SDL posts
        // this only as its Wayland connection fails: the compositor went away.
        WindowSystemLost("lost the connection to the Wayland compositor");
    default:
        // Each window's close request comes as its own window event; the mouse and the rest
        // mean nothing to these programs.
        break;
    }
}

} // namespace native::sdl
