// The DirectDraw object, its palettes, and what a test reads of them.
#include <ddraw.h>

#include <cstring>
#include <memory>

#include "fake_internal.h"

namespace fake::detail {
namespace {

// Implements DirectDrawCreate and the object it hands out, which in turn makes palettes and
// primary surfaces. A typical call is counted and recorded first, then checked for use after the
// last release, then given its scripted result; only after that are arguments checked and state
// changed. The objects live in file-scope lists, and the test's queries treat the last surface
// made as the primary one. Releasing only lowers a count, so pointers stay valid until
// ResetDirectDraw empties the lists.
constexpr int PaletteSize = 256;

struct DisplayMode {
    DWORD Width;
    DWORD Height;
    DWORD BitsPerPixel;
};
// A DirectDraw object starts in this mode. A surface made before SetDisplayMode is therefore
// 640x480 with 640 * 32 / 8 = 2560 bytes of pixels a row.
constexpr DisplayMode DesktopMode = {640, 480, 32};

std::int64_t BlankCount;

class DirectDraw;
// Kept until Reset, also once released, so that a late call is reported rather than a crash.
std::vector<std::unique_ptr<DirectDraw>> DirectDraws;
// In order of creation. The size also supplies the next name, and since nothing is removed before
// a reset, no name is used twice.
std::vector<std::unique_ptr<Surface>> Surfaces;
std::vector<std::unique_ptr<Palette>> Palettes;

// The first object of a kind has no number: count 1 gives "surface", count 2 gives "surface2".
std::string Numbered(const char* kind, std::size_t count) { return count == 1 ? kind : kind + std::to_string(count); }

class DirectDraw final : public IDirectDraw {
public:
    explicit DirectDraw(std::string name) : TraceName(std::move(name)) {}

    // Lowers the count but leaves the object in DirectDraws, so that CheckAlive can still run on
    // it afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return Released(TraceName, References); }

    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                            LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) override
    {
        // Recorded before any check, so a refused call and its bad arguments show in the trace
        // too.
        if (Call("CreatePalette")) {
            Record(TraceName + "->CreatePalette(" + Hex(dwFlags) + "," + (lpDDColorArray != NULL ? "entries" : "NULL") +
                   "," + Out(lplpDDPalette) + "," + Name(pUnkOuter) + ")");
        }
        // A scripted failure wins over the argument checks and creates nothing, so the numbering
        // of later palettes does not move.
        const HRESULT scripted = BeginCreate("CreatePalette", Step::CreatePalette, lplpDDPalette);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the full 256-entry palette is known here.
        if (lpDDColorArray == NULL || lplpDDPalette == NULL || pUnkOuter != NULL || (dwFlags & DDPCAPS_8BIT) == 0) {
            return DDERR_INVALIDPARAMS;
        }
        // The new palette is not in the list yet, hence the + 1. Its constructor registers the
        // name, so no GiveName follows here as it does for a surface.
        Palettes.push_back(std::make_unique<Palette>(Numbered("palette", Palettes.size() + 1), lpDDColorArray));
        *lplpDDPalette = Palettes.back().get();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                            IUnknown* pUnkOuter) override
    {
        if (Call("CreateSurface")) {
            Record(TraceName + "->CreateSurface(" +
                   (lpDDSurfaceDesc != NULL ? "{dwSize=" + std::to_string(lpDDSurfaceDesc->dwSize) +
                                                  ",dwFlags=" + Hex(lpDDSurfaceDesc->dwFlags) +
                                                  ",dwCaps=" + Hex(lpDDSurfaceDesc->ddsCaps.dwCaps) + "}"
                                            : "NULL") +
                   "," + Out(lplpDDSurface) + "," + Name(pUnkOuter) + ")");
        }
        const HRESULT scripted = BeginCreate("CreateSurface", Step::CreateSurface, lplpDDSurface);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the primary surface is known here.
        if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) ||
            lpDDSurfaceDesc->dwFlags != DDSD_CAPS || lpDDSurfaceDesc->ddsCaps.dwCaps != DDSCAPS_PRIMARYSURFACE ||
            lplpDDSurface == NULL || pUnkOuter != NULL) {
            return DDERR_INVALIDPARAMS;
        }
        // The size is taken from the mode in force now. A later SetDisplayMode or
        // RestoreDisplayMode leaves existing surfaces as they are.
        Surfaces.push_back(std::make_unique<Surface>(Numbered("surface", Surfaces.size() + 1), Mode.Width, Mode.Height,
                                                     Mode.BitsPerPixel));
        *lplpDDSurface = Surfaces.back().get();
        // The surface is in the list by now, so the plain size gives the same number as the + 1
        // above. Without this entry the trace would show the surface as an address when it is
        // passed as an argument.
        GiveName(*lplpDDSurface, Numbered("surface", Surfaces.size()));
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override
    {
        if (Call("RestoreDisplayMode")) {
            Record(TraceName + "->RestoreDisplayMode()");
        }
        CheckAlive("RestoreDisplayMode");
        const HRESULT scripted = Scripted(Step::RestoreDisplayMode);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the mode goes back: the exclusive level is kept, and after a scripted failure the
        // old mode stays.
        Mode = DesktopMode;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        if (Call("SetCooperativeLevel")) {
            Record(TraceName + "->SetCooperativeLevel(" + Name(hWnd) + "," + Hex(dwFlags) + ")");
        }
        CheckAlive("SetCooperativeLevel");
        const HRESULT scripted = Scripted(Step::SetCooperativeLevel);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Flags of 0x11 hold both DDSCL_EXCLUSIVE (0x10) and DDSCL_FULLSCREEN (0x1) and pass with
        // an existing window; 0x10 alone is refused. A refusal leaves the earlier level in force.
        const bool wantsExclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
        // The exclusive level is full-screen and belongs to an existing window.
        if (wantsExclusive && ((dwFlags & DDSCL_FULLSCREEN) == 0 || !WindowExists(hWnd))) {
            return DDERR_INVALIDPARAMS;
        }
        // A successful call without the exclusive flag gives the level up, after which
        // SetDisplayMode fails again.
        Exclusive = wantsExclusive;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override
    {
        if (Call("SetDisplayMode")) {
            Record(TraceName + "->SetDisplayMode(" + std::to_string(dwWidth) + "," + std::to_string(dwHeight) + "," +
                   std::to_string(dwBpp) + ")");
        }
        CheckAlive("SetDisplayMode");
        const HRESULT scripted = Scripted(Step::SetDisplayMode);
        if (scripted != DD_OK) {
            return scripted;
        }
        // SetCooperativeLevel must have granted the exclusive level on this same object first.
        if (!Exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        // Any width and height but zero will do. The depths are whole bytes, so a surface's row
        // size, width * depth / 8, comes out without a remainder.
        if (dwWidth == 0 || dwHeight == 0 || (dwBpp != 8 && dwBpp != 16 && dwBpp != 24 && dwBpp != 32)) {
            return DDERR_INVALIDMODE;
        }
        Mode = {dwWidth, dwHeight, dwBpp};
        return DD_OK;
    }

    // The flags and the event are only recorded; what the wait does depends on the display the
    // test chose. It takes no scripted result, as there is no step for it.
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) override
    {
        if (Call("WaitForVerticalBlank")) {
            Record(TraceName + "->WaitForVerticalBlank(" + Hex(dwFlags) + "," + Name(hEvent) + ")");
        }
        CheckAlive("WaitForVerticalBlank");
        // Surfaces are filled with the stale pattern only while recording, so without it changed
        // pixels could not be told from old ones.
        if (Recording()) {
            for (const auto& surface : Surfaces) {
                // A locked surface that no longer holds just the stale pattern has been drawn on
                // before this wait. An unlocked one is a finished frame and is left out.
                if (surface->IsLocked() && !surface->Undrawn()) {
                    Violation("the frame was drawn before the vertical blank began");
                }
            }
        }
        // Counted for each kind of display, including those where the call returns at once.
        ++BlankCount;
        // Only this display moves the clock here. ShowsAtRefresh does so in Surface::Unlock
        // instead.
        if (CurrentDisplay() == Display::WaitsForBlank) {
            AdvanceToNextRefresh();
        }
        return DD_OK;
    }

    // Gives the rate the test wants reported, which may differ from the one the clock refreshes
    // at. A reported 0 still comes with DD_OK.
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD lpdwFrequency) override
    {
        if (Call("GetMonitorFrequency")) {
            Record(TraceName + "->GetMonitorFrequency(" + Out(lpdwFrequency) + ")");
        }
        CheckAlive("GetMonitorFrequency");
        const HRESULT scripted = Scripted(Step::GetMonitorFrequency);
        if (scripted != DD_OK) {
            return scripted;
        }
        if (lpdwFrequency == NULL) {
            return DDERR_INVALIDPARAMS;
        }
        *lpdwFrequency = static_cast<DWORD>(ReportedRefreshRate());
        return DD_OK;
    }

private:
    // Only reports: the calling method then carries on as usual, so one misuse does not change the
    // results the program sees.
    void CheckAlive(const char* method)
    {
        if (References == 0) {
            Violation(TraceName + "->" + method + " after its last Release");
        }
    }

    // How a method that hands out an object begins: the out-pointer is cleared before anything
    // can fail, and the scripted result comes first.
    template <typename Object>
    HRESULT BeginCreate(const char* method, Step step, Object** out)
    {
        CheckAlive(method);
        if (out != NULL) {
            *out = NULL;
        }
        return Scripted(step);
    }

    std::string TraceName;
    // The creator holds the first reference. Zero marks the object as released.
    ULONG References = 1;
    bool Exclusive = false;
    // Kept per object, so a second DirectDraw object starts in the desktop mode whatever the first
    // has set.
    DisplayMode Mode = DesktopMode;
};

// The surface made last, even if it has been released; null if none was made since the reset.
Surface* Primary() { return Surfaces.empty() ? nullptr : Surfaces.back().get(); }

} // namespace

// Needs 256 readable entries, 1024 bytes at four bytes each. Entries gets its full size before the
// copy, and later changes to the caller's array do not show in it.
Palette::Palette(std::string name, const PALETTEENTRY* colors) : Entries(PaletteSize), TraceName(std::move(name))
{
    // Copied as bytes: the program may hand over its own records of the same layout.
    std::memcpy(Entries.data(), colors, PaletteSize * sizeof(PALETTEENTRY));
    GiveName(this, TraceName);
}

ULONG Palette::Release() { return Released(TraceName, References); }

// Destroys the objects, so pointers handed out earlier must not be used afterwards. Their trace
// names are not dropped here; Reset does that through ResetNames.
void ResetDirectDraw()
{
    BlankCount = 0;
    DirectDraws.clear();
    Surfaces.clear();
    Palettes.clear();
    ResetFrames();
}

} // namespace fake::detail

namespace fake {

using namespace detail;

std::int64_t VerticalBlanks() { return BlankCount; }

void LoseSurface(int times)
{
    // Put in the trace before the check, so that an event scripted too early is still seen at its
    // place.
    Marker("surface lost " + std::to_string(times) + " times");
    if (Primary() == nullptr) {
        Violation("no surface to lose");
        return;
    }
    Primary()->Lose(times);
}

std::vector<std::uint8_t> PrimaryPixels() { return Primary() != nullptr ? Primary()->Pixels() : std::vector<std::uint8_t>{}; }

bool MarginsIntact()
{
    // Looks at older and released surfaces as well as the primary one, as a stray write may have
    // hit any of them.
    for (const auto& surface : Surfaces) {
        if (!surface->MarginsIntact()) {
            return false;
        }
    }
    return true;
}

std::vector<PALETTEENTRY> AttachedPalette()
{
    if (Primary() == nullptr) {
        return {};
    }
    for (const auto& palette : Palettes) {
        // The attached pointer is only compared, never followed, so one that was not made here
        // gives an empty result.
        if (palette.get() == Primary()->AttachedPalette()) {
            return palette->Entries;
        }
    }
    return {};
}

} // namespace fake

HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter)
{
    using namespace fake::detail;
    if (Call("DirectDrawCreate")) {
        Record("DirectDrawCreate(" + Name(lpGUID) + "," + Out(lplpDD) + "," + Name(pUnkOuter) + ")");
    }
    const HRESULT scripted = Scripted(fake::Step::DirectDrawCreate);
    // Cleared after the script has counted the call but before any return, so a failed call leaves
    // NULL rather than an old pointer.
    if (lplpDD != NULL) {
        *lplpDD = NULL;
    }
    if (scripted != DD_OK) {
        return scripted;
    }
    // Only the default driver, and no aggregation.
    if (lpGUID != NULL || lplpDD == NULL || pUnkOuter != NULL) {
        return DDERR_INVALIDPARAMS;
    }
    // Each successful call makes a separate object with its own mode and level: "ddraw", then
    // "ddraw2".
    DirectDraws.push_back(std::make_unique<DirectDraw>(Numbered("ddraw", DirectDraws.size() + 1)));
    *lplpDD = DirectDraws.back().get();
    GiveName(*lplpDD, Numbered("ddraw", DirectDraws.size()));
    return DD_OK;
}
