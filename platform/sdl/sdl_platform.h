// State shared by the files of the SDL2 stand-in. One process, one screen, one thread: everything
// here is module-level and touched only from the thread that runs the host.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdl_platform {

// --- Video (sdl_video.cpp) ---------------------------------------------------------------------

// Opens SDL's video once, on a real display only: SDL's silent fall-back to its offscreen or dummy
// driver counts as no display unless SDL_VIDEODRIVER asked for it. Later calls give the same answer.
bool OpenVideo();
bool VideoIsOpen();
// With PLASMA_SDL_TRACE set, notable events of the stand-in go to stderr, each line starting
// "plasma-sdl: ". Tests and benchmarks parse some of them; each of those is marked where it is
// printed, and keeps its exact form.
void Trace(const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);

// --- Windows (sdl_window.cpp) ------------------------------------------------------------------

struct Window {
    WNDPROC Procedure = nullptr;
    // Null without a display: the window then exists for its messages only.
    SDL_Window* Sdl = nullptr;
    bool Visible = false;
};

// The live window behind a handle; null once it is destroyed (handles are never reused).
Window* FindWindow(HWND hwnd);
// The live window shown by an SDL window, NULL if none.
HWND HandleOfSdlWindow(Uint32 sdlWindowId);
// The window that has the keyboard focus, as the window system last reported it.
extern HWND FocusWindow;
// Applies the ShowCursor count to SDL once video is open.
void ApplyCursor();

// --- Messages (sdl_messages.cpp, sdl_keys.cpp) ---------------------------------------------------

void PostWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether PostQuitMessage asked for a WM_QUIT that nobody has taken yet.
bool QuitPending();
// The virtual-key code of a key, 0 for keys that have none.
WPARAM VirtualKeyOf(const SDL_Keysym& key);

// --- DirectDraw (sdl_ddraw.cpp, sdl_surface.cpp) -------------------------------------------------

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
// memory of the primary surface, which the presenter puts on the window.
struct DirectDrawState {
    HWND Exclusive = NULL;
    int Depth = 0;                      // bits per pixel of the mode set, 0 for the desktop's own
    std::vector<std::uint8_t> Memory;   // 320 x 200 pixels at Depth, rows Pitch bytes apart
    LONG Pitch = 0;
    LPDIRECTDRAWSURFACE Primary = nullptr; // the primary surface while it exists
    bool Lost = false;                  // the primary surface lost its memory to another window
    bool Locked = false;
    PALETTEENTRY Palette[256] = {};     // through which 8-bit indexes are shown
    std::uint64_t FramesShown = 0;      // unlocks that reached the window, for the trace
};
extern DirectDrawState TheDirectDraw;

// Window events that concern the exclusive window.
void OnFocusLost(HWND hwnd);
void OnExposed(HWND hwnd);
void OnResized(HWND hwnd);
// The window goes away: its mode is given back first.
void OnWindowDestroyed(HWND hwnd);

// The primary surface and a palette (sdl_surface.cpp).
LPDIRECTDRAWSURFACE CreatePrimarySurface();
LPDIRECTDRAWPALETTE CreatePaletteObject(const PALETTEENTRY* entries);

// --- Presenting (sdl_present.cpp) ----------------------------------------------------------------

// Takes over the window's picture for the mode: the renderer with the driver's vertical sync
// where the driver truly syncs and draws in hardware, else the X server's RENDER extension, else
// the window's own framebuffer.
bool OpenPresenter(SDL_Window* window);
void ClosePresenter();
// Puts the 320 x 200 pixels on the window, scaled to the largest centred 4:3 rectangle.
void Present(const std::uint8_t* pixels, LONG pitch, int depth, const PALETTEENTRY* palette);
// The next Present repaints the whole window, black around the picture.
void RepaintAll();
// Whether presenting itself waits for the vertical blank.
bool PresentWaitsForBlank();
// Shows the last picture once more, waiting for the vertical blank (renderer only).
void PresentAgain();
// Checks, once the window is on the screen, that the driver's sync really keeps to the display's
// refresh; falls back to the framebuffer and the clock if it doesn't.
void ConfirmSync();

// The largest 4:3 rectangle centred in a window of that size: the shape 320 x 200 had on a 4:3 monitor.
SDL_Rect PictureRect(int windowWidth, int windowHeight);

// --- Presenting through the X server's RENDER extension (sdl_x11_render.cpp) ---------------------

// False where the window is no X11 window or the server lacks what it takes.
bool OpenXRender(SDL_Window* window);
void CloseXRender();
// The frame as 0x00RRGGBB words, 320 to a row, to be filled before each present.
std::uint32_t* XRenderFrameWords();
// Sends the frame and has the server scale it into the window, black around it if repaintAll.
void PresentWithXRender(SDL_Window* window, bool repaintAll);

// --- Pacing (sdl_pacing.cpp) ---------------------------------------------------------------------

// Starts pacing for the display the window is on.
void StartPacing(SDL_Window* window);
// Returns when the next refresh of the display begins.
void WaitForNextRefresh();
// A frame reached the screen (presenting may have waited for the refresh itself).
void NotePresented();

} // namespace sdl_platform
