// The DirectDraw object: the exclusive level, the display mode and the vertical blank.
#include "backends.h"
#include "win32/face.h"
#include "win32/mode.h"
#include "win32/surface.h"
#include "win32/vertical_blank.h"
#include "win32/wait.h"

namespace native {

namespace {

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
        if (window == nullptr || window->Shown == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheDirectDraw.Exclusive != NULL && TheDirectDraw.Exclusive != hWnd) {
            GiveModeBack();
        }
        TheDirectDraw.Exclusive = hWnd;
        window->Shown->Cover(true);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override
    {
        const Window* exclusive = FindWindow(TheDirectDraw.Exclusive);
        if (exclusive == nullptr) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        // The one mode: 320 x 200, shown on the whole desktop.
        if (dwWidth != ModeWidth || dwHeight != ModeHeight || (dwBpp != 8 && dwBpp != 32)) {
            return DDERR_INVALIDMODE;
        }
        GiveModeBack();
        DisplayWindow& shown = *exclusive->Shown;
        shown.Cover(true);
        if (!OpenPresenter(shown, static_cast<int>(dwBpp))) {
            shown.Cover(false);
            return DDERR_GENERIC;
        }
        StartRefreshClock(shown.RefreshRate());
        const int bytesPerPixel = static_cast<int>(dwBpp) / 8;
        // Rows start on cache lines, as screen memory rows usually do.
        TheDirectDraw.Pitch = (ModeWidth * bytesPerPixel + 63) / 64 * 64;
        // Where the route has memory that the window system reads, the frame is written straight
        // into it: no copy a frame.
        TheDirectDraw.Memory = PresenterCanvas(static_cast<int>(dwBpp), TheDirectDraw.Pitch);
        TheDirectDraw.OnCanvas = TheDirectDraw.Memory != nullptr;
        if (TheDirectDraw.OnCanvas) {
            TheDirectDraw.OwnMemory.clear();
        } else {
            TheDirectDraw.OwnMemory.assign(static_cast<std::size_t>(TheDirectDraw.Pitch) * ModeHeight, 0);
            TheDirectDraw.Memory = TheDirectDraw.OwnMemory.data();
        }
        TheDirectDraw.Depth = static_cast<int>(dwBpp);
        TheDirectDraw.RepaintAll = false;
        TheDirectDraw.PictureWanted = false;
        for (int i = 0; i < PaletteSize; ++i) {
            // Until a palette is set, indexes show as greys.
            TheDirectDraw.Palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        // A route that replaces the one taken (the renderer, which has no canvas) shows the surface's
        // own memory.
        if (exclusive->Visible) {
            SettlePresenter();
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
        const Window* window = FindWindow(TheDirectDraw.Exclusive);
        const int refresh = window != nullptr && window->Shown != nullptr ? window->Shown->RefreshRate() : 0;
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
        WaitForBlank();
        // The blank is when the next frame may be written: into the canvas only once the window
        // system has read the last one.
        AwaitCanvasRead();
        return DD_OK;
    }
};

} // namespace

} // namespace native

using namespace native;

HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter)
{
    if (lplpDD == NULL || pUnkOuter != NULL || lpGUID != NULL) {
        return DDERR_INVALIDPARAMS; // the default driver is the only one
    }
    *lplpDD = NULL;
    if (!WindowSystemDisplays()) {
        return DDERR_GENERIC;
    }
    *lplpDD = new DirectDraw;
    return DD_OK;
}
