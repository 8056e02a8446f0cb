// What every back end of the stand-in implements: the window system under the Win32 face. A back
// end shows windows (their life, visibility, focus, covering the screen, refresh rate), the
// pointer and the message box; offers presenting routes (listed best first in backends.cpp); reads
// what the window system sends, reporting it to the face (win32/reports.h); and waits. Its state
// is its own: the connection, the windows and the routes are held by the objects below, made when
// the back end is chosen.
#pragma once

#include "pixels/pixels.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>

namespace native {

// A window on the screen, as the back end shows it. Destroyed, it is gone from the screen.
class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;
    virtual void Show(bool show) = 0;
    // Raises it and asks for the keyboard, where the window system lets a program ask.
    virtual void TakeFocus() = 0;
    virtual bool Minimized() const = 0;
    // Covers the whole screen it is on, the desktop keeping its mode; or gives the screen back.
    virtual void Cover(bool cover) = 0;
    // The refresh rate of the display it is on, 0 where the display does not tell.
    virtual int RefreshRate() const = 0;
    // Its size as the window system last told it.
    virtual void Size(int& width, int& height) const = 0;
};

// A route opened on a window, putting frames of one depth on it: scaled to the largest centred
// 4:3 rectangle with each pixel a sharp block, black around it.
class Presenter {
public:
    virtual ~Presenter() = default;
    // repaintAll: the whole window anew, black around the picture.
    virtual void Present(const Frame& frame, bool repaintAll) = 0;
    // Memory that the route shows as it is, without a copy, for a surface of that depth and pitch,
    // black; null where it has none. It lasts as long as the presenter; a frame written in it is
    // shown by presenting it.
    virtual std::uint8_t* Canvas(int /*depth*/, LONG /*pitch*/) { return nullptr; }
    // Returns once the window system has read the last picture presented from the canvas, so that
    // the next one can be written into it.
    virtual void AwaitRead() {}
    // Whether each frame, from the vertical blank to the present, reads what the X connection has
    // (the window's events with it), so that the event pump need not read it again.
    virtual bool ReadsConnectionEachFrame() const { return false; }
    // Once the window is on the screen: whether the route is worth keeping where another could
    // take over (the renderer times its driver's sync).
    virtual bool Settle() { return true; }
    // Whether presenting returns only as the display's vertical blank begins.
    virtual bool PresentWaitsForBlank() const { return false; }
    // Whether the display has been asked to say when it wants the next picture (a Wayland
    // compositor's frame callback) and has not said yet.
    virtual bool AwaitsDisplay() { return false; }
    // Waits for that word until the deadline, reading the connection it comes on; true where it came.
    virtual bool AwaitDisplay(std::int64_t /*deadlineNs*/) { return false; }
    // Stops waiting for that word: the display shows the window nowhere.
    virtual void ForgetDisplay() {}
};

// A way of putting frames on the window.
struct Route {
    const char* Name; // as the trace and PLASMA_SDL_ROUTE call it
    // Takes the window's picture over for frames of that depth; null, with nothing left behind,
    // where it cannot here. Forced, a route takes what it would otherwise leave to the next one.
    // The window is one of the back end's own that offers the route.
    std::unique_ptr<Presenter> (*Open)(DisplayWindow& window, int depth, bool forced);
};

// A wait: until the deadline (of the monotonic clock, Forever for none), or with events, until any
// event of the window system comes, reported to the face as it is read (a wait for messages).
struct WaitFor {
    std::int64_t DeadlineNs;
    bool Events = false;
};

class BackEnd {
public:
    virtual ~BackEnd() = default;
    // The window's picture on the screen, for window hwnd; false where it cannot be made. A null
    // window: the window exists for its messages only.
    virtual bool CreateWindow(HWND hwnd, const char* title, int x, int y, int width, int height, bool popup,
                              std::unique_ptr<DisplayWindow>& shown) = 0;
    virtual void ShowPointer(bool show) = 0;
    // Shows a box with the text and waits until it is dismissed, where a box can be shown; owner:
    // the window it belongs to, null for none.
    virtual void ShowMessageBox(const char* caption, const char* text, DisplayWindow* owner) = 0;
    // Reads what the window system has sent, without waiting, and reports it. connectionJustRead:
    // what the connection had was read since the last call (a frame on a route that reads it).
    virtual void Pump(bool connectionJustRead) = 0;
    // The back end's one wait (see WaitFor): true where an event ended it.
    virtual bool Wait(const WaitFor& wait) = 0;
};

} // namespace native
