// The Win32 face's own state: what is per process in a stand-in of Win32, touched only from the
// thread that runs the host. The windows, the focus and the pointer (state.cpp), the queue
// (queue.cpp), and what DirectDraw holds (state.cpp). The window system behind them is the back
// end's (backend.h), reached through backends.h.
#pragma once

#include "backend.h"

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace native {

struct Window {
    WNDPROC Procedure = nullptr;
    // The window's picture on the screen; null without a display, and for every window beyond the
    // one a back end shows: the window exists for its messages only.
    std::unique_ptr<DisplayWindow> Shown;
    bool Visible = false;
};

// The live window behind a handle; null once it is destroyed (handles are never reused).
Window* FindWindow(HWND hwnd);
// A handle no window has had.
HWND NewWindowHandle();
void AddWindow(HWND hwnd, std::unique_ptr<Window> window);
void RemoveWindow(HWND hwnd);

// The window that has the keyboard focus, as the window system last reported it.
extern HWND FocusWindow;
// Set by SetFocus(NULL): GetFocus answers NULL and keys are dropped until the program gives a
// window the focus again or the window system gives it one.
extern bool FocusDropped;
// The ShowCursor count: the pointer is shown while it is 0 or more.
extern int CursorCount;

// The reference count of the DirectDraw objects: the last Release deletes the object, and its
// destructor does whatever goes with that.
template <typename Interface>
class Counted : public Interface {
public:
    ULONG STDMETHODCALLTYPE Release() final
    {
        if (--References > 0) {
            return References;
        }
        delete this;
        return 0;
    }
    void AddRef() { ++References; }

protected:
    virtual ~Counted() = default;

private:
    ULONG References = 1;
};

// What DirectDraw holds: the window that has the exclusive level, the mode set on it, and the
// memory of the primary surface, which the presenting route puts on the window.
struct DirectDrawState {
    HWND Exclusive = NULL;
    int Depth = 0;                      // bits per pixel of the mode set, 0 for the desktop's own
    std::uint8_t* Memory = nullptr;     // 320 x 200 pixels at Depth, rows Pitch bytes apart
    LONG Pitch = 0;
    std::vector<std::uint8_t> OwnMemory; // Memory where the presenting route has no canvas
    bool OnCanvas = false;              // Memory is the route's canvas, which the window system reads
    LPDIRECTDRAWSURFACE Primary = nullptr; // the primary surface while it exists
    bool Lost = false;                  // the primary surface lost its memory to another window
    bool Locked = false;
    PALETTEENTRY Palette[PaletteSize] = {}; // through which 8-bit indexes are shown
    std::uint64_t FramesShown = 0;          // unlocks that reached the window
    // What the window system asked of the picture: the next one repaints the whole window, black
    // around the picture; the picture is shown again on the next turn of the loop.
    bool RepaintAll = false;
    bool PictureWanted = false;
};
extern DirectDrawState TheDirectDraw;

} // namespace native
