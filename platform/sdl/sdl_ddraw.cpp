// The DirectDraw object: the exclusive level, the display mode and the vertical blank, and how
// the screen answers to what happens to its window.
#include "sdl_platform.h"

namespace sdl_platform {

Screen TheScreen;

namespace {

SDL_Window* ExclusiveSdlWindow()
{
    Window* window = FindWindow(TheScreen.Exclusive);
    return window != nullptr ? window->Sdl : nullptr;
}

// The desktop keeps its own mode: the window covers the whole screen it is on, placed and sized
// by hand as well, so that it does so with no window manager to honour the full-screen request.
void CoverScreen(SDL_Window* window)
{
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

void GiveScreenBack()
{
    if (TheScreen.Depth == 0) {
        return;
    }
    ClosePresenter();
    if (SDL_Window* window = ExclusiveSdlWindow()) {
        SetFullScreen(window, false);
    }
    TheScreen.Depth = 0;
    // The memory of a mode goes with it.
    TheScreen.Lost = true;
}

class DirectDraw final : public IDirectDraw {
public:
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--References > 0) {
            return References;
        }
        // As the last reference goes, so do the mode and the exclusive level.
        GiveScreenBack();
        TheScreen.Exclusive = NULL;
        delete this;
        return 0;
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
        if (TheScreen.Depth == 0) {
            return DDERR_INVALIDMODE;
        }
        if (TheScreen.Primary != nullptr) {
            return DDERR_GENERIC; // there is one screen
        }
        *lplpDDSurface = TheScreen.Primary = CreatePrimarySurface();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override
    {
        GiveScreenBack();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        // Exclusive full screen is the one level these programs use.
        if (dwFlags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
            return DDERR_INVALIDPARAMS;
        }
        Window* window = FindWindow(hWnd);
        if (window == nullptr || window->Sdl == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheScreen.Exclusive != NULL && TheScreen.Exclusive != hWnd) {
            GiveScreenBack();
        }
        TheScreen.Exclusive = hWnd;
        CoverScreen(window->Sdl);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override
    {
        SDL_Window* window = ExclusiveSdlWindow();
        if (window == nullptr) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        // The one mode: 320 x 200, shown on the whole desktop.
        if (dwWidth != ModeWidth || dwHeight != ModeHeight || (dwBpp != 8 && dwBpp != 32)) {
            return DDERR_INVALIDMODE;
        }
        GiveScreenBack();
        CoverScreen(window);
        if (!OpenPresenter(window)) {
            SetFullScreen(window, false);
            return DDERR_GENERIC;
        }
        StartPacing(window);
        const int bytesPerPixel = static_cast<int>(dwBpp) / 8;
        // Rows start on cache lines, as screen memory rows usually do.
        TheScreen.Pitch = (ModeWidth * bytesPerPixel + 63) / 64 * 64;
        TheScreen.Memory.assign(static_cast<std::size_t>(TheScreen.Pitch) * ModeHeight, 0);
        TheScreen.Depth = static_cast<int>(dwBpp);
        for (int i = 0; i < PaletteSize; ++i) {
            // Until a palette is set, indexes show as greys.
            TheScreen.Palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE) override
    {
        if (dwFlags != DDWAITVB_BLOCKBEGIN) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheScreen.Depth == 0) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        WaitForNextRefresh();
        return DD_OK;
    }

private:
    ULONG References = 1;
};

} // namespace

void OnFocusLost(HWND hwnd)
{
    // Another window has the screen now: what the primary surface held is gone.
    if (hwnd == TheScreen.Exclusive && TheScreen.Primary != nullptr && !TheScreen.Lost) {
        TheScreen.Lost = true;
        Trace("surface lost after frame %llu", static_cast<unsigned long long>(TheScreen.FramesShown));
    }
}

namespace {

// The last frame once more, and black before the first one (the screen's memory would show in
// the palette's first colour).
void ShowStandingPicture()
{
    RepaintAll();
    if (TheScreen.FramesShown > 0) {
        Present({TheScreen.Memory.data(), TheScreen.Pitch, TheScreen.Depth, TheScreen.Palette});
        return;
    }
    static const std::vector<std::uint32_t> Black(static_cast<std::size_t>(ModeWidth) * ModeHeight, 0);
    Present({reinterpret_cast<const std::uint8_t*>(Black.data()), ModeWidth * 4, 32, nullptr});
}

} // namespace

void OnExposed(HWND hwnd)
{
    // The picture stays on the screen, also while another window has the focus.
    if (hwnd == TheScreen.Exclusive && TheScreen.Depth != 0 && !TheScreen.Locked) {
        ShowStandingPicture();
    }
}

void OnShown(HWND hwnd)
{
    // A picture at once: some compositors show, and give the focus to, only a window that has drawn
    // something, and the frames wait for the focus.
    if (hwnd == TheScreen.Exclusive && TheScreen.Depth != 0 && !TheScreen.Locked) {
        ShowStandingPicture();
    }
}

void OnResized(HWND hwnd)
{
    if (hwnd == TheScreen.Exclusive && TheScreen.Depth != 0) {
        RepaintAll();
    }
}

void OnWindowDestroyed(HWND hwnd)
{
    if (hwnd == TheScreen.Exclusive) {
        GiveScreenBack();
        TheScreen.Exclusive = NULL;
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
