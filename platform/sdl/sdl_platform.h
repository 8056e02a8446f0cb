// State shared by the files of the SDL2 stand-in. One process, one screen, one thread: everything
// here is module-level and touched only from the thread that runs the host.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>

struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_surface;

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdl_platform {

// The one display mode, and the size of a palette.
constexpr int ModeWidth = 320;
constexpr int ModeHeight = 200;
constexpr int PaletteSize = 256;

// --- Ending signals (sdl_signals.cpp) ---------------------------------------------------------

// From the start on: an ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that would end the program
// first removes the System V shared memory the process made and has not marked for removal yet.
void RemoveSegmentsOnEndingSignals();

// --- Video (sdl_video.cpp) ---------------------------------------------------------------------

// Opens SDL's video once, on a real display only: SDL's silent fall-back to its offscreen or dummy
// driver counts as no display unless SDL_VIDEODRIVER asked for it. Later calls give the same answer.
bool OpenVideo();
bool VideoIsOpen();
// The window system went away (the X server or the compositor), or what the picture needs of it
// cannot be had (memory for it): says so in one line on stderr and ends the process with exit code
// 1, touching nothing of the connection, which may be dead.
[[noreturn]] void WindowSystemLost(const char* what);
// The same for a Wayland connection that failed, saying why as the connection tells it
// (sdl_wayland_window.cpp).
[[noreturn]] void WaylandConnectionLost(wl_display* display);
// With PLASMA_SDL_TRACE set, notable events of the stand-in go to stderr, each line starting
// "plasma-sdl: ". Tests and benchmarks parse some of them; each of those is marked where it is
// printed, and keeps its exact form.
void Trace(const char* format, ...) SDL_PRINTF_VARARG_FUNC(1);

// --- SDL2 itself (sdl_library.cpp) ---------------------------------------------------------------

// Whether SDL2 has been loaded: it is, at the stand-in's first call of SDL.
bool SdlLoaded();

// --- Windows (sdl_window.cpp) ------------------------------------------------------------------

struct Window {
    WNDPROC Procedure = nullptr;
    // Null without a display, and on the stand-in's own Wayland toplevel: without either the window
    // exists for its messages only.
    SDL_Window* Sdl = nullptr;
    bool Toplevel = false; // shown by the stand-in's own Wayland toplevel (sdl_wayland_window.cpp)
    bool Visible = false;
};
// Whether the window has something on the screen to show: an SDL window or the own toplevel.
inline bool Displayed(const Window& window) { return window.Sdl != nullptr || window.Toplevel; }

// The live window behind a handle; null once it is destroyed (handles are never reused).
Window* FindWindow(HWND hwnd);
// The live window shown by an SDL window, NULL if none.
HWND HandleOfSdlWindow(Uint32 sdlWindowId);
// The window that has the keyboard focus, as the window system last reported it.
extern HWND FocusWindow;
// Set by SetFocus(NULL): GetFocus answers NULL and keys are dropped until the program gives a
// window the focus again or the window system gives it one.
extern bool FocusDropped;
// Applies the ShowCursor count to SDL once video is open.
void ApplyCursor();
// On X11 (sdl_x11_window.cpp): before video opens, asks SDL for windows of the screen's own visual;
// once a window exists, gives it the screen's colormap, so that the screen is read in one piece.
void PreferScreenVisual();
// Once video is open, before the first window: on a screen of 8 bits whose own visual is one of
// colour indexes, asks SDL for that visual, not the 3-3-2 TrueColor one SDL takes there.
void PreferIndexedScreenVisual();
void ShareScreenColormap(SDL_Window* window);
// SDL's X11 message box draws with its colours' 8-8-8 words as pixel values, which only a 24-bit
// TrueColor screen shows as those colours (an 8-bit one shows them all black). Elsewhere on X11:
// true, with colours that are the screen's own black and white pixels, and its own colormap
// installed.
bool PlainBoxColours(SDL_MessageBoxColorScheme& scheme);
// Full screen on the desktop as it is; on X11, for a window not yet shown, without SDL's wait for a
// change that may never come.
void SetFullScreen(SDL_Window* window, bool fullScreen);
// A GL renderer on a window that had none makes SDL create the X11 window anew, of a GL visual.
// Asks for the screen's own visual for it (false where the window is no X11 one); forgetting it
// lets SDL choose, where that visual has no GL.
bool PreferScreenVisualForGl(SDL_Window* window);
void ForgetVisualForGl();
// On the new window: the screen's colormap and, before it is shown, the full-screen state again.
void RenewWindowState(SDL_Window* window);
// On X11, for a window shown that waits for the focus: where nobody has the focus (the window that
// had it went away) and no window manager runs to give it, takes it.
void TakeFocusNobodyHas(SDL_Window* window);

// --- Messages (sdl_messages.cpp, sdl_keys.cpp) ---------------------------------------------------

void PostWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False only where the window system surely has no event for SDL's pump now (on X11: SDL's queue
// and Xlib's empty, nothing new on the connection); true where it cannot tell. connectionJustRead:
// what the connection had was read since the last call (a frame on a route that reads it).
bool WindowSystemHasNews(SDL_Window* window, bool connectionJustRead);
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
    std::uint8_t* Memory = nullptr;     // 320 x 200 pixels at Depth, rows Pitch bytes apart
    LONG Pitch = 0;
    std::vector<std::uint8_t> OwnMemory; // Memory where the presenting route lends none
    bool MemoryLent = false;            // Memory is the route's, which the window system reads
    LPDIRECTDRAWSURFACE Primary = nullptr; // the primary surface while it exists
    bool Lost = false;                  // the primary surface lost its memory to another window
    bool Locked = false;
    PALETTEENTRY Palette[PaletteSize] = {}; // through which 8-bit indexes are shown
    std::uint64_t FramesShown = 0;          // unlocks that reached the window
};
extern DirectDrawState TheDirectDraw;
// The SDL window of the window that holds the screen exclusively, null if none (also where it is
// the stand-in's own Wayland toplevel).
SDL_Window* ExclusiveSdlWindow();
// The refresh rate of the display the exclusive window is on, 0 where there is none or the display
// does not tell.
int ExclusiveRefreshRate();

// Window events that concern the exclusive window.
void OnFocusLost(HWND hwnd);
void OnExposed(HWND hwnd);
void OnShown(HWND hwnd);
void OnResized(HWND hwnd);
// The window goes away: its mode is given back first.
void OnWindowDestroyed(HWND hwnd);

// The primary surface and a palette (sdl_surface.cpp).
LPDIRECTDRAWSURFACE CreatePrimarySurface();
LPDIRECTDRAWPALETTE CreatePaletteObject(const PALETTEENTRY* entries);

// --- Presenting (sdl_route_chooser.cpp chooses the route; sdl_route_*.cpp present) -----------------

// The screen's pixels as the program left them, to be put on the window.
struct Frame {
    const std::uint8_t* Pixels = nullptr; // ModeWidth x ModeHeight at Depth, rows Pitch bytes apart
    LONG Pitch = 0;
    int Depth = 0;
    const PALETTEENTRY* Palette = nullptr; // PaletteSize entries, at 8 bits
};

// One way of putting the frame on the window, scaled to the largest centred 4:3 rectangle with
// each pixel a sharp block, black around it. Each route keeps its own state in its own file.
struct PresentingRoute {
    const char* Name; // as the trace and PLASMA_SDL_ROUTE call it
    // Takes the window's picture over for frames of that depth; false, with nothing left behind,
    // where it cannot here. Forced, a route takes what it would otherwise leave to the next one.
    bool (*Open)(SDL_Window* window, int depth, bool forced);
    // Null frame: the last one once more. repaintAll: the whole window anew, black around the picture.
    void (*Present)(const Frame* frame, bool repaintAll);
    // Whether presenting returns only as the display's vertical blank begins. Asked first once the
    // window is on the screen, when the renderer times its driver's sync.
    bool (*WaitsForBlank)();
    void (*Close)();
    // Memory the route shows as it is, without a copy, for a surface of that depth and pitch, black;
    // null where it has none. It lasts until Close; a frame in it is shown by presenting it.
    // Null where the route never lends.
    std::uint8_t* (*LendMemory)(int depth, LONG pitch);
    // Returns once the window system has read the last frame presented from the lent memory, so
    // that the next one can be written into it.
    void (*Reclaim)();
    // Whether each frame, from the wait for the blank to the present, reads what the X connection
    // has (the window's events with it), so that the event pump need not read it again.
    bool ReadsConnectionEachFrame;
    // Where the window system says itself when the next picture is wanted (a Wayland compositor's
    // frame callback for the last one), waits for that and returns true; false where it has nothing
    // to wait for now, and the clock paces. Null where the route never does.
    bool (*WaitForRefresh)();
};
// The renderer with the driver's vertical sync, where the driver draws in hardware and truly syncs.
extern const PresentingRoute RendererRoute;
// The X server scales the frame through its RENDER extension (X11 only).
extern const PresentingRoute XRenderRoute;
// The frame is scaled here, into memory the window system shows as it is.
extern const PresentingRoute FramebufferRoute;

// Whether a GPU could draw here, judged without loading a GL driver: a GPU device, and no request
// for software GL (sdl_route_renderer.cpp).
bool GpuMayDraw();
// Whether the renderer route may be opened: forced, or where a GPU could draw.
bool RendererMayOpen();
// Takes over the window's picture for the mode, frames of that depth, by the first route that
// opens, or by the one that PLASMA_SDL_ROUTE names, with no other then. A null window: the
// stand-in's own Wayland toplevel.
bool OpenPresenter(SDL_Window* window, int depth);
void ClosePresenter();
// Puts the frame on the window.
void Present(const Frame& frame);
// The route's memory for the surface (see PresentingRoute::LendMemory), null where it lends none.
std::uint8_t* LendSurfaceMemory(int depth, LONG pitch);
// Returns once the lent memory can be written again (at once where nothing is lent).
void ReclaimSurfaceMemory();
// Whether the route presenting now reads the X connection each frame.
bool PresentingReadsConnection();
// The next Present repaints the whole window, black around the picture.
void RepaintAll();
// Waits for the next vertical blank by presenting the last frame again, where the route's presenting
// waits for it (the last present may have done so already); false where the clock must wait instead.
bool WaitedForBlankByPresenting();

// --- The picture's place, and scaling here for the framebuffer route (sdl_scale.cpp) --------------

// The largest 4:3 rectangle centred in a window of that size: the shape 320 x 200 had on a 4:3 monitor.
SDL_Rect PictureRect(int windowWidth, int windowHeight);
// Maps the scaling for a screen of that size; gives the picture's place on it.
SDL_Rect MapScaling(int windowWidth, int windowHeight);
// Writes the frame, scaled as mapped, into 32-bit memory from the picture's top left on, rows pitch
// bytes apart, in that pixel format (null: 0x00RRGGBB).
void DrawScaled(const Frame& frame, std::uint8_t* topLeft, int pitch, const SDL_PixelFormat* format);
// The same for an 8-bit frame into 8-bit memory: the palette's indexes themselves.
void DrawScaledIndexes(const Frame& frame, std::uint8_t* topLeft, int pitch);

// --- The X server's shared memory for the framebuffer route (sdl_x11_framebuffer.cpp) -----------

// Whether the window is an X11 one: the framebuffer route then presents through this memory or not
// at all.
bool IsX11Window(SDL_Window* window);
// False where the window's visual cannot show frames of that depth exactly (an indexed screen
// shows 8-bit frames only, through a colormap of the palette's colours), or there is no memory.
bool OpenX11Framebuffer(SDL_Window* window, int depth);
void CloseX11Framebuffer();
// Scales the frame into the memory and has the server show it; repaintAll: the bars as well.
void PresentX11Framebuffer(const Frame& frame, bool repaintAll);

// --- The stand-in's own Wayland client (sdl_wayland_window.cpp, sdl_wayland_input.cpp) -----------
//
// Where the renderer route will not be tried, the stand-in talks to the compositor itself instead
// of through SDL's Wayland driver, which loads EGL and GL for every window it makes. One connection,
// one full-screen xdg-shell toplevel, shown through the framebuffer route's shared memory.

// Connects and learns the compositor's globals; false, with nothing left behind, where no
// compositor can be reached or it lacks what a toplevel in shared memory needs.
bool OpenOwnWayland();
void CloseOwnWayland();
bool OnOwnWayland();
// The one toplevel, for that window; false where there is one already.
bool CreateToplevel(HWND hwnd, const char* title);
void DestroyToplevel();
// Maps the toplevel (once the compositor has said its size) or unmaps it.
void ShowToplevel(bool show);
void SetToplevelFullScreen(bool fullScreen);
// The refresh rate of the output the toplevel is on, 0 where the compositor does not tell.
int ToplevelRefreshRate();
// The connection and surface the framebuffer's buffers go to, and the compositor's shared memory.
wl_display* OwnWaylandDisplay();
wl_surface* ToplevelSurface();
wl_shm* OwnWaylandShm();
// The toplevel's size in device pixels, the size of the buffers shown on it; false before the
// compositor has given it one. Also sets the surface's buffer scale, or where the compositor has
// told a fractional scale, its viewport, for that size.
bool ToplevelPixelSize(int& width, int& height);
// How many device pixels a toplevel of that logical size has at a fractional scale of scale120
// 120ths: the logical size times the scale, halves rounded away from zero (1067 logical columns at
// 1.5 are 1601 device ones).
constexpr SDL_Point DevicePixelSize(int logicalWidth, int logicalHeight, std::uint32_t scale120)
{
    return {static_cast<int>((static_cast<long long>(logicalWidth) * scale120 + 60) / 120),
            static_cast<int>((static_cast<long long>(logicalHeight) * scale120 + 60) / 120)};
}
// Reads and handles what the compositor has sent, waiting for it at most that long (0: not at all);
// true where anything came. A connection that has gone ends the process (WindowSystemLost).
bool PumpOwnWayland(int timeoutMs);
// The seat (sdl_wayland_input.cpp): keys and focus for the toplevel's window, the pointer hidden
// over it as ShowCursor asks.
void BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version);
void ReleaseSeat();
void ShowPointer(bool show);

// --- Wayland's shared memory for the framebuffer route (sdl_wayland_framebuffer.cpp) -------------

// False where the window is no Wayland window or the compositor offers no shared memory. A null
// window: the stand-in's own toplevel.
bool OpenWaylandFramebuffer(SDL_Window* window);
void CloseWaylandFramebuffer();
// Memory of the window's size in device pixels for the next picture, 0x00RRGGBB words, rows pitch
// bytes apart; black: it is black throughout. Null where there is none to draw on now.
std::uint8_t* LockWaylandFramebuffer(int& width, int& height, int& pitch, bool& black);
// Hands the memory last locked to the compositor, asking to hear when it wants the next picture;
// black: it was left black throughout.
void ShowWaylandFramebuffer(bool black);
// Waits until the compositor wants the next picture, a few refreshes at most; false where no
// picture waits for that (none shown yet since the first wait, or the last one skipped).
bool WaitForWaylandFrame();

// --- Colours (sdl_pixels.cpp) --------------------------------------------------------------------

// The palette's colours as 0x00RRGGBB words, made anew only when the palette changed.
const std::uint32_t* XrgbPalette(const PALETTEENTRY* palette);
// The frame as 0x00RRGGBB words, ModeWidth to a row, rows targetPitch bytes apart.
void CopyAsXrgb(const Frame& frame, std::uint8_t* target, std::ptrdiff_t targetPitch);

// --- Pacing (sdl_pacing.cpp) ---------------------------------------------------------------------

// The monotonic clock, in nanoseconds (not SDL's, which would load SDL where it is not started).
std::int64_t NowNs();
inline std::int64_t NowMs() { return NowNs() / 1'000'000; }

// The refresh rate of the display the window is on (null: the own Wayland toplevel), 0 where the
// display does not tell.
int RefreshRate(SDL_Window* window);
// Starts pacing for the display the window is on.
void StartPacing(SDL_Window* window);
// Returns when the next refresh of the display begins.
void WaitForNextRefresh();

} // namespace sdl_platform
