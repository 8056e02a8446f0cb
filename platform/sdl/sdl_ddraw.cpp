// The DirectDraw object: the exclusive level, the display mode and the vertical blank, and how
// they answer to what happens to the exclusive window.
#include "sdl_platform.h"

namespace sdl_platform {

DirectDrawState TheDirectDraw;

SDL_Window* ExclusiveSdlWindow()
{
    const Window* window = FindWindow(TheDirectDraw.Exclusive);
    return window != nullptr ? window->Sdl : nullptr;
}

int ExclusiveRefreshRate()
{
    const Window* window = FindWindow(TheDirectDraw.Exclusive);
    return window != nullptr && Displayed(*window) ? RefreshRate(window->Sdl) : 0;
}

namespace {

// The desktop keeps its own mode: the window covers the whole screen it is on, placed and sized
// by hand as well, so that it does so with no window manager to honour the full-screen request.
// The own Wayland toplevel is given the size of its output by the compositor.
void CoverMonitor(SDL_Window* window)
{
    if (window == nullptr) {
        SetToplevelFullScreen(true);
        return;
    }
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        display = 0;
        SDL_GetDisplayBounds(display, &bounds);
    }
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SetFullScreen(window, true);
}

void GiveModeBack()
{
    if (TheDirectDraw.Depth == 0) {
        return;
    }
    ClosePresenter();
    if (SDL_Window* window = ExclusiveSdlWindow()) {
        SetFullScreen(window, false);
    } else {
        SetToplevelFullScreen(false);
    }
    TheDirectDraw.Depth = 0;
    // Lent memory went with the route. Memory keeps its value, never read again with no mode, so
    // that an Unlock of the surface locked before still names it and hears the surface is lost.
    TheDirectDraw.MemoryLent = false;
    // The memory of a mode goes with it.
    TheDirectDraw.Lost = true;
}

class DirectDraw final : public Counted<IDirectDraw> {
public:
    // As the last reference goes, so do the mode and the exclusive level.
    ~DirectDraw() override
    {
        GiveModeBack();
        TheDirectDraw.Exclusive = NULL;
    }

    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                            LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) override
    {
        if (!(dwFlags & DDPCAPS_8BIT) || lpDDColorArray == NULL || lplpDDPalette == NULL || pUnkOuter != NULL) {
            return DDERR_INVALIDPARAMS;
        }
        *lplpDDPalette = CreatePaletteObject(lpDDColorArray);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                            IUnknown* pUnkOuter) override
    {
        if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) || lplpDDSurface == NULL ||
            pUnkOuter != NULL) {
            return DDERR_INVALIDPARAMS;
        }
        // The primary surface is the only kind there is here.
        if (!(lpDDSurfaceDesc->dwFlags & DDSD_CAPS) || !(lpDDSurfaceDesc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheDirectDraw.Depth == 0) {
            return DDERR_INVALIDMODE;
        }
        if (TheDirectDraw.Primary != nullptr) {
            return DDERR_GENERIC; // there is one primary surface
        }
        *lplpDDSurface = TheDirectDraw.Primary = CreatePrimarySurface();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override
    {
        GiveModeBack();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        // Exclusive full screen is the one level these programs use.
        if (dwFlags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
            return DDERR_INVALIDPARAMS;
        }
        Window* window = FindWindow(hWnd);
        if (window == nullptr || !Displayed(*window)) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheDirectDraw.Exclusive != NULL && TheDirectDraw.Exclusive != hWnd) {
            GiveModeBack();
        }
        TheDirectDraw.Exclusive = hWnd;
        CoverMonitor(window->Sdl);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override
    {
        const Window* exclusive = FindWindow(TheDirectDraw.Exclusive);
        if (exclusive == nullptr) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        SDL_Window* window = exclusive->Sdl; // null: the own Wayland toplevel
        // The one mode: 320 x 200, shown on the whole desktop.
        if (dwWidth != ModeWidth || dwHeight != ModeHeight || (dwBpp != 8 && dwBpp != 32)) {
            return DDERR_INVALIDMODE;
        }
        GiveModeBack();
        CoverMonitor(window);
        if (!OpenPresenter(window, static_cast<int>(dwBpp))) {
            if (window != nullptr) {
                SetFullScreen(window, false);
            } else {
                SetToplevelFullScreen(false);
            }
            return DDERR_GENERIC;
        }
        StartPacing(window);
        const int bytesPerPixel = static_cast<int>(dwBpp) / 8;
        // Rows start on cache lines, as screen memory rows usually do.
        TheDirectDraw.Pitch = (ModeWidth * bytesPerPixel + 63) / 64 * 64;
        // Where the route lends memory that the window system reads, the frame is written
        // straight into it: no copy a frame.
        TheDirectDraw.Memory = LendSurfaceMemory(static_cast<int>(dwBpp), TheDirectDraw.Pitch);
        TheDirectDraw.MemoryLent = TheDirectDraw.Memory != nullptr;
        if (TheDirectDraw.MemoryLent) {
            TheDirectDraw.OwnMemory.clear();
        } else {
            TheDirectDraw.OwnMemory.assign(static_cast<std::size_t>(TheDirectDraw.Pitch) * ModeHeight, 0);
            TheDirectDraw.Memory = TheDirectDraw.OwnMemory.data();
        }
        TheDirectDraw.Depth = static_cast<int>(dwBpp);
        for (int i = 0; i < PaletteSize; ++i) {
            // Until a palette is set, indexes show as greys.
            TheDirectDraw.Palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID lpContext,
                                               LPDDENUMMODESCALLBACK lpEnumModesCallback) override
    {
        if (lpEnumModesCallback == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        // The one mode, at both depths: where it is refused, there is no other to take.
        for (const DWORD bits : {8u, 32u}) {
            DDSURFACEDESC mode = {};
            mode.dwSize = sizeof(mode);
            mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
            mode.dwWidth = ModeWidth;
            mode.dwHeight = ModeHeight;
            mode.ddpfPixelFormat.dwSize = sizeof(mode.ddpfPixelFormat);
            mode.ddpfPixelFormat.dwRGBBitCount = bits;
            if (lpEnumModesCallback(&mode, lpContext) != DDENUMRET_OK) {
                break;
            }
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD lpdwFrequency) override
    {
        if (lpdwFrequency == NULL) {
            return DDERR_INVALIDPARAMS;
        }
        const int refresh = ExclusiveRefreshRate();
        if (refresh <= 0) {
            return DDERR_UNSUPPORTED;
        }
        *lpdwFrequency = static_cast<DWORD>(refresh);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE) override
    {
        if (dwFlags != DDWAITVB_BLOCKBEGIN) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheDirectDraw.Depth == 0) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        WaitForNextRefresh();
        // The blank is when the next frame may be written: into lent memory only once the window
        // system has read the last one.
        ReclaimSurfaceMemory();
        return DD_OK;
    }
};

} // namespace

void OnFocusLost(HWND hwnd)
{
    // Another window has the screen now: what the primary surface held is gone.
    if (hwnd == TheDirectDraw.Exclusive && TheDirectDraw.Primary != nullptr && !TheDirectDraw.Lost) {
        TheDirectDraw.Lost = true;
        // Tests and benchmarks parse this line: keep its form.
        Trace("surface lost after frame %llu", static_cast<unsigned long long>(TheDirectDraw.FramesShown));
    }
}

namespace {

// The exclusive window's picture once more, unless it is being drawn: the last frame, and black
// before the first one (the screen's memory would show in the palette's first colour).
void ShowStandingPicture(HWND hwnd)
{
    if (hwnd != TheDirectDraw.Exclusive || TheDirectDraw.Depth == 0 || TheDirectDraw.Locked) {
        return;
    }
    RepaintAll();
    // Lent memory is 32-bit and black until the first frame: shown as it is, it is not written.
    if (TheDirectDraw.FramesShown > 0 || TheDirectDraw.MemoryLent) {
        Present({TheDirectDraw.Memory, TheDirectDraw.Pitch, TheDirectDraw.Depth, TheDirectDraw.Palette});
        return;
    }
    static const std::vector<std::uint32_t> Black(static_cast<std::size_t>(ModeWidth) * ModeHeight, 0);
    Present({reinterpret_cast<const std::uint8_t*>(Black.data()), ModeWidth * 4, 32, nullptr});
}

} // namespace

// The picture stays on the screen, also while another window has the focus.
void OnExposed(HWND hwnd) { ShowStandingPicture(hwnd); }

// A picture at once: some compositors show, and give the focus to, only a window that has drawn
// something, and the frames wait for the focus.
void OnShown(HWND hwnd) { ShowStandingPicture(hwnd); }

void OnResized(HWND hwnd)
{
    if (hwnd == TheDirectDraw.Exclusive && TheDirectDraw.Depth != 0) {
        RepaintAll();
    }
}

void OnWindowDestroyed(HWND hwnd)
{
    if (hwnd == TheDirectDraw.Exclusive) {
        GiveModeBack();
        TheDirectDraw.Exclusive = NULL;
    }
}

} // namespace sdl_platform

using namespace sdl_platform;

HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter)
{
    if (lplpDD == NULL || pUnkOuter != NULL || lpGUID != NULL) {
        return DDERR_INVALIDPARAMS; // the default driver is the only one
    }
    *lplpDD = NULL;
    if (!OpenVideo()) {
        return DDERR_GENERIC;
    }
    *lplpDD = new DirectDraw;
    return DD_OK;
}
