// The DirectDraw object, its palettes, and what a test reads of them.
#include <ddraw.h>

#include <cstring>
#include <memory>

#include "fake_platform.h"
#include "format.h"
#include "objects.h"
#include "record.h"
#include "reset.h"
#include "script.h"
#include "window_lookup.h"

namespace fake::detail {
namespace {

// Stands in for DirectDraw in tests. DirectDrawCreate hands out a DirectDraw object, whose methods
// keep a cooperative level and a display mode and create the surfaces and palettes. Calls are
// recorded first; where a step can be scripted, a scripted failure returns before the arguments
// are judged or any state changes. The vectors here own the objects until ResetDirectDraw, and the
// program holds plain pointers into them. The functions in namespace fake let a test lose the
// latest surface and read back its pixels and palette.
constexpr int PaletteSize = 256;

struct DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bitsPerPixel;
};
// A new DirectDraw object starts in this mode and RestoreDisplayMode returns to it.
constexpr DisplayMode DesktopMode = {640, 480, 32};

// Counts the waits made on all DirectDraw objects together since the last reset.
std::int64_t verticalBlanks;

class DirectDraw;
// Kept until Reset, also once released, so that a late call is reported rather than a crash.
std::vector<std::unique_ptr<DirectDraw>> directDraws;
// Each object has its own allocation, so the pointers already handed out stay valid when a vector
// grows. The order matters too: Primary takes the last surface.
std::vector<std::unique_ptr<Surface>> surfaces;
std::vector<std::unique_ptr<Palette>> palettes;

// The first object of a kind carries no number: a count of 1 gives "palette", a count of 2 gives
// "palette2".
std::string Numbered(const char* kind, std::size_t count) { return count == 1 ? kind : kind + std::to_string(count); }

// The calls depend on each other through two fields: SetCooperativeLevel sets exclusive, without
// which SetDisplayMode is refused, and the mode set there gives later surfaces their size and
// depth.
class DirectDraw final : public IDirectDraw {
public:
    explicit DirectDraw(std::string name) : name(std::move(name)) {}

    ULONG STDMETHODCALLTYPE Release() override { return Released(name, references); }

    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                            LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) override
    {
        if (Call("CreatePalette")) {
            Record(name + "->CreatePalette(" + Hex(dwFlags) + "," + (lpDDColorArray != NULL ? "entries" : "NULL") +
                   "," + Out(lplpDDPalette) + "," + Name(pUnkOuter) + ")");
        }
        CheckAlive("CreatePalette");
        const HRESULT scripted = Scripted(Step::CreatePalette);
        // Cleared ahead of both failure returns, so that a failed call leaves NULL behind and not
        // an old pointer.
        if (lplpDDPalette != NULL) {
            *lplpDDPalette = NULL;
        }
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the full 256-entry palette is known here.
        if (lpDDColorArray == NULL || lplpDDPalette == NULL || pUnkOuter != NULL || (dwFlags & DDPCAPS_8BIT) == 0) {
            return DDERR_INVALIDPARAMS;
        }
        // The new palette is not in the vector yet, hence the + 1. Its constructor registers the
        // name itself.
        palettes.push_back(std::make_unique<Palette>(Numbered("palette", palettes.size() + 1), lpDDColorArray));
        *lplpDDPalette = palettes.back().get();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                            IUnknown* pUnkOuter) override
    {
        if (Call("CreateSurface")) {
            Record(name + "->CreateSurface(" +
                   (lpDDSurfaceDesc != NULL ? "{dwSize=" + std::to_string(lpDDSurfaceDesc->dwSize) +
                                                  ",dwFlags=" + Hex(lpDDSurfaceDesc->dwFlags) +
                                                  ",dwCaps=" + Hex(lpDDSurfaceDesc->ddsCaps.dwCaps) + "}"
                                            : "NULL") +
                   "," + Out(lplpDDSurface) + "," + Name(pUnkOuter) + ")");
        }
        CheckAlive("CreateSurface");
        const HRESULT scripted = Scripted(Step::CreateSurface);
        if (lplpDDSurface != NULL) {
            *lplpDDSurface = NULL;
        }
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the primary surface is known here.
        if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) ||
            lpDDSurfaceDesc->dwFlags != DDSD_CAPS || lpDDSurfaceDesc->ddsCaps.dwCaps != DDSCAPS_PRIMARYSURFACE ||
            lplpDDSurface == NULL || pUnkOuter != NULL) {
            return DDERR_INVALIDPARAMS;
        }
        // Width, height and depth come from the mode in force now, so a surface created before
        // SetDisplayMode would be 640 x 480 at 32 bits.
        surfaces.push_back(std::make_unique<Surface>(Numbered("surface", surfaces.size() + 1), mode.width, mode.height,
                                                     mode.bitsPerPixel));
        *lplpDDSurface = surfaces.back().get();
        // The vector already counts the new surface, so size() without + 1 gives the same name as
        // the constructor got.
        GiveName(*lplpDDSurface, Numbered("surface", surfaces.size()));
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override
    {
        if (Call("RestoreDisplayMode")) {
            Record(name + "->RestoreDisplayMode()");
        }
        CheckAlive("RestoreDisplayMode");
        const HRESULT scripted = Scripted(Step::RestoreDisplayMode);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the mode goes back; the exclusive level stays as it was.
        mode = DesktopMode;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        if (Call("SetCooperativeLevel")) {
            Record(name + "->SetCooperativeLevel(" + Name(hWnd) + "," + Hex(dwFlags) + ")");
        }
        CheckAlive("SetCooperativeLevel");
        const HRESULT scripted = Scripted(Step::SetCooperativeLevel);
        if (scripted != DD_OK) {
            return scripted;
        }
        const bool wantsExclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
        // The exclusive level is full-screen and belongs to an existing window.
        if (wantsExclusive && ((dwFlags & DDSCL_FULLSCREEN) == 0 || !WindowExists(hWnd))) {
            return DDERR_INVALIDPARAMS;
        }
        // A refused call leaves the earlier level in place. A call without DDSCL_EXCLUSIVE needs
        // no window and gives up an exclusive level held before.
        exclusive = wantsExclusive;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override
    {
        if (Call("SetDisplayMode")) {
            Record(name + "->SetDisplayMode(" + std::to_string(dwWidth) + "," + std::to_string(dwHeight) + "," +
                   std::to_string(dwBpp) + ")");
        }
        CheckAlive("SetDisplayMode");
        const HRESULT scripted = Scripted(Step::SetDisplayMode);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Checked ahead of the numbers: 0 x 0 without the exclusive level gives
        // DDERR_NOEXCLUSIVEMODE, not DDERR_INVALIDMODE.
        if (!exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        if (dwWidth == 0 || dwHeight == 0 || (dwBpp != 8 && dwBpp != 16 && dwBpp != 24 && dwBpp != 32)) {
            return DDERR_INVALIDMODE;
        }
        mode = {dwWidth, dwHeight, dwBpp};
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) override
    {
        if (Call("WaitForVerticalBlank")) {
            Record(name + "->WaitForVerticalBlank(" + Hex(dwFlags) + "," + Name(hEvent) + ")");
        }
        CheckAlive("WaitForVerticalBlank");
        // The order expected of a frame is lock, wait, draw, so a surface that is locked at this
        // point must still be undrawn. This is checked only while recording.
        if (Recording()) {
            for (const auto& surface : surfaces) {
                if (surface->Locked() && !surface->Undrawn()) {
                    Violation("the frame was drawn before the vertical blank began");
                }
            }
        }
        // No time passes: the next blank begins now.
        ++verticalBlanks;
        return DD_OK;
    }

private:
    // Reading references after the last Release works because directDraws still owns the object.
    void CheckAlive(const char* method)
    {
        if (references == 0) {
            Violation(name + "->" + method + " after its last Release");
        }
    }

    std::string name;
    ULONG references = 1;
    bool exclusive = false;
    DisplayMode mode = DesktopMode;
};

// The surface created last counts as the screen, even once released; null before the first one.
Surface* Primary() { return surfaces.empty() ? nullptr : surfaces.back().get(); }

} // namespace

// No length is passed, so colors must point at 256 full entries. The palette keeps its own copy,
// and later changes to the caller's array do not reach it.
Palette::Palette(std::string name, const PALETTEENTRY* colors) : name(std::move(name)), entries(PaletteSize)
{
    // Copied as bytes: the program may hand over its own records of the same layout.
    std::memcpy(entries.data(), colors, PaletteSize * sizeof(PALETTEENTRY));
    // The member is meant: the parameter of the same name has been moved from.
    GiveName(this, this->name);
}

ULONG Palette::Release() { return Released(name, references); }

// Every pointer the program still holds dangles after this. Numbering starts afresh as well, since
// it follows the vector sizes.
void ResetDirectDraw()
{
    verticalBlanks = 0;
    directDraws.clear();
    surfaces.clear();
    palettes.clear();
    ResetFrames();
}

} // namespace fake::detail

namespace fake {

using namespace detail;

std::int64_t VerticalBlanks() { return verticalBlanks; }

void LoseSurface(int times)
{
    Marker("surface lost " + std::to_string(times) + " times");
    if (Primary() == nullptr) {
        Violation("no surface to lose");
        return;
    }
    Primary()->Lose(times);
}

std::vector<std::uint8_t> Screen() { return Primary() != nullptr ? Primary()->Pixels() : std::vector<std::uint8_t>{}; }

// Looks at each surface created since the last reset, not just the latest, and is true when there
// are none.
bool MarginsIntact()
{
    for (const auto& surface : surfaces) {
        if (!surface->MarginsIntact()) {
            return false;
        }
    }
    return true;
}

// The surface's palette is found by comparing addresses with the palettes created here. The result
// is empty without a surface, or when none of them is attached.
std::vector<PALETTEENTRY> AttachedPalette()
{
    if (Primary() == nullptr) {
        return {};
    }
    for (const auto& palette : palettes) {
        if (palette.get() == Primary()->AttachedPalette()) {
            return palette->Entries();
        }
    }
    return {};
}

} // namespace fake

// Each success makes a separate object with its own mode and exclusive level, while the surfaces,
// palettes and blank count are shared between them.
HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter)
{
    using namespace fake::detail;
    if (Call("DirectDrawCreate")) {
        Record("DirectDrawCreate(" + Name(lpGUID) + "," + Out(lplpDD) + "," + Name(pUnkOuter) + ")");
    }
    const HRESULT scripted = Scripted(fake::Step::DirectDrawCreate);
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
    directDraws.push_back(std::make_unique<DirectDraw>(Numbered("ddraw", directDraws.size() + 1)));
    *lplpDD = directDraws.back().get();
    GiveName(*lplpDD, Numbered("ddraw", directDraws.size()));
    return DD_OK;
}
