// The primary surface, which lends out the screen's memory and shows it when it is handed back,
// and the palette through which 8-bit surfaces show their indexes.
#include "sdl_platform.h"

#include <cstring>

namespace sdl_platform {

namespace {

// Counted by its holders: the creator has the first reference and a surface it is set on takes
// another. Created at 1 and set, it stands at 2; the program's Release leaves 1, and the surface's
// brings it to 0 and deletes it.
class Palette final : public IDirectDrawPalette {
public:
    // Copies PaletteSize entries, so the array must hold that many and may go afterwards.
    explicit Palette(const PALETTEENTRY* entries) { std::memcpy(Entries, entries, sizeof(Entries)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--References > 0) {
            return References;
        }
        delete this;
        return 0;
    }

    void AddRef() { ++References; }

    PALETTEENTRY Entries[PaletteSize];

private:
    ULONG References = 1;
};

class PrimarySurface final : public IDirectDrawSurface {
public:
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--References > 0) {
            return References;
        }
        if (Attached != nullptr) {
            Attached->Release();
        }
        // Only the surface the screen still names clears its state; a late release of an older one
        // leaves a newer one's lock alone.
        if (TheScreen.Primary == this) {
            TheScreen.Primary = nullptr;
            TheScreen.Locked = false;
        }
        delete this;
        return 0;
    }

    // Lends TheScreen.Memory itself, not a copy. Every refusal comes before Locked is set, so a
    // failed Lock needs no Unlock.
    HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD, HANDLE) override
    {
        // The whole surface only; there is no blitter to wait for.
        if (lpDestRect != NULL || lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC)) {
            return DDERR_INVALIDPARAMS;
        }
        if (TheScreen.Lost || TheScreen.Depth == 0) {
            return DDERR_SURFACELOST;
        }
        if (TheScreen.Locked) {
            return DDERR_GENERIC; // locked already
        }
        TheScreen.Locked = true;
        lpDDSurfaceDesc->dwFlags |= DDSD_PITCH;
        lpDDSurfaceDesc->dwWidth = ModeWidth;
        lpDDSurfaceDesc->dwHeight = ModeHeight;
        lpDDSurfaceDesc->lPitch = TheScreen.Pitch;
        lpDDSurfaceDesc->lpSurface = TheScreen.Memory.data();
        lpDDSurfaceDesc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) override
    {
        // NULL is accepted for the lent memory; any other pointer must be the one Lock gave out.
        if (!TheScreen.Locked || (lpSurfaceData != NULL && lpSurfaceData != TheScreen.Memory.data())) {
            return DDERR_INVALIDPARAMS;
        }
        // Cleared even where the screen was lost meanwhile, or Lock would still refuse after a
        // Restore.
        TheScreen.Locked = false;
        if (TheScreen.Lost || TheScreen.Depth == 0) {
            return DDERR_SURFACELOST;
        }
        ShowScreen();
        ++TheScreen.FramesShown;
        Trace("frame %llu shown at %.6f", static_cast<unsigned long long>(TheScreen.FramesShown),
              static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()));
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Restore() override
    {
        if (!TheScreen.Lost) {
            return DD_OK;
        }
        // The screen comes back only to the window that holds it, once it has the focus again.
        if (TheScreen.Depth == 0 || TheScreen.Exclusive == NULL || FocusWindow != TheScreen.Exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        // Must come before the repaint: ShowScreen shows nothing while Lost is set.
        TheScreen.Lost = false;
        // Other windows drew over the screen meanwhile.
        RepaintAll();
        Trace("surface restored at frame %llu", static_cast<unsigned long long>(TheScreen.FramesShown));
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override
    {
        if (TheScreen.Depth != 8) {
            return DDERR_GENERIC; // only palette indexes have a palette
        }
        auto* palette = static_cast<Palette*>(lpDDPalette);
        if (palette != nullptr) {
            // The new reference is taken before the old one is dropped. Setting the attached
            // palette again with the surface as its last holder goes 1, 2, 1; the other way round
            // it would reach 0 and be deleted while in use.
            palette->AddRef();
            // ShowScreen reads this copy, not the object. A null palette detaches the old one but
            // leaves the screen's colours as they were.
            std::memcpy(TheScreen.Palette, palette->Entries, sizeof(TheScreen.Palette));
        }
        if (Attached != nullptr) {
            Attached->Release();
        }
        Attached = palette;
        return DD_OK;
    }

private:
    ULONG References = 1;
    Palette* Attached = nullptr;
};

} // namespace

LPDIRECTDRAWSURFACE CreatePrimarySurface()
{
    TheScreen.Lost = false;
    TheScreen.Locked = false;
    return new PrimarySurface;
}

LPDIRECTDRAWPALETTE CreatePaletteObject(const PALETTEENTRY* entries) { return new Palette(entries); }

// Passes pointers into TheScreen, so the picture has whatever pixels and palette are there at the
// call.
void ShowScreen()
{
    if (TheScreen.Depth != 0 && !TheScreen.Lost) {
        Present({TheScreen.Memory.data(), TheScreen.Pitch, TheScreen.Depth, TheScreen.Palette});
    }
}

} // namespace sdl_platform
