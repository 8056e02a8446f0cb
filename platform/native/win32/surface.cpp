#include "win32/surface.h"

#include "clock.h"
#include "trace.h"
#include "win32/face.h"
#include "win32/picture.h"

#include <cstring>

namespace native {

namespace {

class Palette final : public Counted<IDirectDrawPalette> {
public:
    explicit Palette(const PALETTEENTRY* entries) { std::memcpy(Entries, entries, sizeof(Entries)); }

    PALETTEENTRY Entries[PaletteSize];
};

class PrimarySurface final : public Counted<IDirectDrawSurface> {
public:
    ~PrimarySurface() override
    {
        if (Attached != nullptr) {
            Attached->Release();
        }
        if (TheDirectDraw.Primary == this) {
            TheDirectDraw.Primary = nullptr;
            TheDirectDraw.Locked = false;
        }
    }

    HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD, HANDLE) override
    {
        // The whole surface only; there is no blitter to wait for.
        if (lpDestRect != NULL || lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC)) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheDirectDraw.Lost || TheDirectDraw.Depth == 0) {
            return DDERR_SURFACELOST;
        }
        if (TheDirectDraw.Locked) {
            return DDERR_GENERIC; // locked already
        }
        TheDirectDraw.Locked = true;
        lpDDSurfaceDesc->dwFlags |= DDSD_PITCH;
        lpDDSurfaceDesc->dwWidth = ModeWidth;
        lpDDSurfaceDesc->dwHeight = ModeHeight;
        lpDDSurfaceDesc->lPitch = TheDirectDraw.Pitch;
        lpDDSurfaceDesc->lpSurface = TheDirectDraw.Memory;
        lpDDSurfaceDesc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) override
    {
        if (!TheDirectDraw.Locked || (lpSurfaceData != NULL && lpSurfaceData != TheDirectDraw.Memory)) {
            return DDERR_INVALIDPARAMS;
        }
        TheDirectDraw.Locked = false;
        if (TheDirectDraw.Lost || TheDirectDraw.Depth == 0) {
            return DDERR_SURFACELOST;
        }
        ShowPrimary();
        ++TheDirectDraw.FramesShown;
        // Tests and benchmarks parse this line: keep its form.
        Trace("frame %llu shown at %.6f", static_cast<unsigned long long>(TheDirectDraw.FramesShown),
              static_cast<double>(NowNs()) / 1e9);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Restore() override
    {
        if (!TheDirectDraw.Lost) {
            return DD_OK;
        }
        // The memory comes back only to the window that holds the mode, once it has the focus again.
        if (TheDirectDraw.Depth == 0 || TheDirectDraw.Exclusive == NULL || FocusWindow != TheDirectDraw.Exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        TheDirectDraw.Lost = false;
        // Other windows drew over the screen meanwhile.
        TheDirectDraw.RepaintAll = true;
        // Tests and benchmarks parse this line: keep its form.
        Trace("surface restored at frame %llu", static_cast<unsigned long long>(TheDirectDraw.FramesShown));
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override
    {
        if (TheDirectDraw.Depth != 8) {
            return DDERR_GENERIC; // only palette indexes have a palette
        }
        auto* palette = static_cast<Palette*>(lpDDPalette);
        if (palette != nullptr) {
            palette->AddRef();
            std::memcpy(TheDirectDraw.Palette, palette->Entries, sizeof(TheDirectDraw.Palette));
        }
        if (Attached != nullptr) {
            Attached->Release();
        }
        Attached = palette;
        return DD_OK;
    }

    // The primary surface is the only one, and the mode is always 320 x 200: nothing to blit.
    HRESULT STDMETHODCALLTYPE Blt(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) override
    {
        return DDERR_UNSUPPORTED;
    }

private:
    Palette* Attached = nullptr;
};

} // namespace

LPDIRECTDRAWSURFACE CreatePrimarySurface()
{
    TheDirectDraw.Lost = false;
    TheDirectDraw.Locked = false;
    return new PrimarySurface;
}

LPDIRECTDRAWPALETTE CreatePaletteObject(const PALETTEENTRY* entries) { return new Palette(entries); }

} // namespace native
