// The DirectDraw object, its palettes, and what a test reads of them.
#include <ddraw.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "fake_internal.h"

namespace fake::detail {
namespace {

// Plays the driver's side of DirectDraw in memory: DirectDrawCreate hands out an object that makes
// surfaces and palettes, and tests read or disturb the same state through the functions in
// namespace fake. The current mode, the mode list and the objects made are file-wide, so several
// DirectDraw objects share them, while the exclusive level belongs to one object. A method with a
// scripted step is traced, checked for a released object and given its scripted result before its
// arguments are judged or the mode changes. ResetDirectDraw sets the desktop mode and fills the
// mode list, both empty at program start.
constexpr int PaletteSize = 256;

constexpr DisplayMode DesktopMode = {640, 480, 32};

std::int64_t BlankCount;
DisplayMode Mode;
std::vector<DisplayMode> Listed;

// Twelve modes, with the depth changing fastest: 320x200x8, 320x200x16, 320x200x32, then
// 640x400x8. EnumDisplayModes reports them in this order.
std::vector<DisplayMode> UsualModes()
{
    std::vector<DisplayMode> modes;
    for (const auto& [width, height] : {std::pair<DWORD, DWORD>{320, 200}, {640, 400}, {640, 480}, {800, 600}}) {
        for (const DWORD bits : {8u, 16u, 32u}) {
            modes.push_back({width, height, bits});
        }
    }
    return modes;
}

// Width, height and depth must all match one entry. SetDisplayMode asks this, TakeMode does not.
bool IsListed(const DisplayMode& mode)
{
    return std::any_of(Listed.begin(), Listed.end(), [&](const DisplayMode& listed) { return SameMode(listed, mode); });
}

class DirectDraw;
// Kept until Reset, also once released, so that a late call is reported rather than a crash.
std::vector<std::unique_ptr<DirectDraw>> DirectDraws;
// Held by pointer so that the addresses handed to the program stay valid when the vector grows.
std::vector<std::unique_ptr<Surface>> Surfaces;
std::vector<std::unique_ptr<Palette>> Palettes;

// The count starts at 1, and the first object has no number: "surface", then "surface2". As
// released objects stay in their vector, a number is not used twice between resets.
std::string Numbered(const char* kind, std::size_t count) { return count == 1 ? kind : kind + std::to_string(count); }

class DirectDraw final : public IDirectDraw {
public:
    explicit DirectDraw(std::string name) : TraceName(std::move(name)) {}

    // Only the count drops; the object itself is destroyed in ResetDirectDraw.
    ULONG STDMETHODCALLTYPE Release() override { return Released(TraceName, References); }

    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                            LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) override
    {
        if (Call("CreatePalette")) {
            Record(TraceName + "->CreatePalette(" + Hex(dwFlags) + "," + (lpDDColorArray != NULL ? "entries" : "NULL") +
                   "," + Out(lplpDDPalette) + "," + Name(pUnkOuter) + ")");
        }
        const HRESULT scripted = BeginCreate("CreatePalette", Step::CreatePalette, lplpDDPalette);
        if (scripted != DD_OK) {
            return scripted;
        }
        // Only the full 256-entry palette is known here.
        if (lpDDColorArray == NULL || lplpDDPalette == NULL || pUnkOuter != NULL || (dwFlags & DDPCAPS_8BIT) == 0) {
            return DDERR_INVALIDPARAMS;
        }
        // The palette reads 256 entries from the array whatever the other flags say, so the caller
        // must supply that many.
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
        if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) || lplpDDSurface == NULL ||
            pUnkOuter != NULL) {
            return DDERR_INVALIDPARAMS;
        }
        // The primary surface, or an offscreen one of a given size, in the mode's pixel format.
        const DWORD flags = lpDDSurfaceDesc->dwFlags;
        const DWORD caps = lpDDSurfaceDesc->ddsCaps.dwCaps;
        // Flags and caps are compared whole, not tested bit by bit, so a primary surface asked for
        // with any further cap or flag is refused.
        const bool primary = flags == DDSD_CAPS && caps == DDSCAPS_PRIMARYSURFACE;
        const bool offscreen = flags == (DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT) && caps == DDSCAPS_OFFSCREENPLAIN &&
                               lpDDSurfaceDesc->dwWidth > 0 && lpDDSurfaceDesc->dwHeight > 0;
        if (!primary && !offscreen) {
            return DDERR_INVALIDPARAMS;
        }
        // A primary surface that was fully released does not count, so making a new one after the
        // release is allowed. The violation is only noted: the second surface is still made, and
        // Primary() then finds that one.
        if (primary && std::any_of(Surfaces.begin(), Surfaces.end(),
                                   [](const auto& s) { return s->IsPrimary() && s->Alive(); })) {
            Violation("a second primary surface");
        }
        // The primary surface takes its size from the mode at this moment, so at 320x200x8 it is
        // 320 by 200. The size fields of the description are not read for it, as its flags do not
        // announce them.
        Surfaces.push_back(std::make_unique<Surface>(Numbered("surface", Surfaces.size() + 1),
                                                     primary ? Mode.Width : lpDDSurfaceDesc->dwWidth,
                                                     primary ? Mode.Height : lpDDSurfaceDesc->dwHeight, primary));
        *lplpDDSurface = Surfaces.back().get();
        // The vector has already grown, so its size without the + 1 gives the same number the
        // surface was constructed with.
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
        // Neither the exclusive level nor the mode list is touched, and the surfaces are lost even
        // if the desktop mode was already set.
        Mode = DesktopMode;
        for (const auto& surface : Surfaces) {
            surface->Lose(1);
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        if (Call("SetCooperativeLevel")) {
            Record(TraceName + "->SetCooperativeLevel(" + Name(hWnd) + "," + Hex(dwFlags) + ")");
        }
        CheckAlive("SetCooperativeLevel");
        // The step is counted before the arguments are looked at, so a call that is then refused
        // still uses up a number in the test's script.
        const HRESULT scripted = Scripted(Step::SetCooperativeLevel);
        if (scripted != DD_OK) {
            return scripted;
        }
        // The window is looked at for the exclusive level alone. Flags 0x11 hold both the
        // exclusive and the full-screen bit and pass with an existing window; 0x10 alone is
        // refused.
        const bool wantsExclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
        // The exclusive level is full-screen and belongs to an existing window.
        if (wantsExclusive && ((dwFlags & DDSCL_FULLSCREEN) == 0 || !WindowExists(hWnd))) {
            return DDERR_INVALIDPARAMS;
        }
        // Reached by accepted calls only: a refused one leaves the earlier level standing, while
        // an accepted call without the exclusive bit gives the level up.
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
        // Only this object's own level counts, so SetCooperativeLevel must have succeeded on it
        // first. A refusal here or below leaves the mode and the surfaces as they were.
        if (!Exclusive) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        if (!IsListed({dwWidth, dwHeight, dwBpp})) {
            return DDERR_INVALIDMODE;
        }
        Mode = {dwWidth, dwHeight, dwBpp};
        // The memory of the surfaces goes with every change of mode.
        for (const auto& surface : Surfaces) {
            surface->Lose(1);
        }
        RunModeSetEvents(0);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD dwFlags, LPDDSURFACEDESC lpDDSurfaceDesc, LPVOID lpContext,
                                               LPDDENUMMODESCALLBACK lpEnumModesCallback) override
    {
        if (Call("EnumDisplayModes")) {
            Record(TraceName + "->EnumDisplayModes(" + Hex(dwFlags) + "," + (lpDDSurfaceDesc != NULL ? "desc" : "NULL") +
                   "," + Name(lpContext) + "," + (lpEnumModesCallback != NULL ? "callback" : "NULL") + ")");
        }
        CheckAlive("EnumDisplayModes");
        // Every mode only, the way the host asks.
        if (dwFlags != 0 || lpDDSurfaceDesc != NULL || lpEnumModesCallback == NULL) {
            return DDERR_INVALIDPARAMS;
        }
        // No step is scripted for this method. A callback that ends the listing early still gives
        // DD_OK.
        for (const DisplayMode& listed : Listed) {
            DDSURFACEDESC mode = {};
            mode.dwSize = sizeof(mode);
            mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
            mode.dwWidth = listed.Width;
            mode.dwHeight = listed.Height;
            // Bytes in one row without padding: 640 pixels at 32 bits give 640 * 32 / 8 = 2560.
            mode.lPitch = static_cast<LONG>(listed.Width * listed.BitsPerPixel / 8);
            mode.ddpfPixelFormat.dwSize = sizeof(mode.ddpfPixelFormat);
            mode.ddpfPixelFormat.dwRGBBitCount = listed.BitsPerPixel;
            if (lpEnumModesCallback(&mode, lpContext) != DDENUMRET_OK) {
                break;
            }
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) override
    {
        if (Call("WaitForVerticalBlank")) {
            Record(TraceName + "->WaitForVerticalBlank(" + Hex(dwFlags) + "," + Name(hEvent) + ")");
        }
        CheckAlive("WaitForVerticalBlank");
        // Undrawn relies on the stale pattern that is written into the pixels only while
        // recording, so without recording it could not tell a drawn frame from an untouched one.
        if (Recording()) {
            for (const auto& surface : Surfaces) {
                if (surface->IsLocked() && !surface->Undrawn()) {
                    Violation("the frame was drawn before the vertical blank began");
                }
            }
        }
        // Counted for every kind of display, also where the call returns without moving the clock.
        ++BlankCount;
        if (CurrentDisplay() == Display::WaitsForBlank) {
            AdvanceToNextRefresh();
        }
        return DD_OK;
    }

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
        // Judged after the scripted result, so a scripted failure is returned even for a null
        // pointer.
        if (lpdwFrequency == NULL) {
            return DDERR_INVALIDPARAMS;
        }
        *lpdwFrequency = static_cast<DWORD>(ReportedRefreshRate());
        return DD_OK;
    }

private:
    // Reports the late call but does not stop it: the method goes on and does its work on the
    // object, which still exists.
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
    ULONG References = 1;
    bool Exclusive = false;
};

// The primary surface made last.
Surface* Primary()
{
    for (auto surface = Surfaces.rbegin(); surface != Surfaces.rend(); ++surface) {
        if ((*surface)->IsPrimary()) {
            return surface->get();
        }
    }
    return nullptr;
}

} // namespace

// The array must not be null and must hold 256 entries; CreatePalette checks the first and cannot
// check the second.
Palette::Palette(std::string name, const PALETTEENTRY* colors) : Entries(PaletteSize), TraceName(std::move(name))
{
    // Copied as bytes: the program may hand over its own records of the same layout.
    std::memcpy(Entries.data(), colors, PaletteSize * sizeof(PALETTEENTRY));
    GiveName(this, TraceName);
}

ULONG Palette::Release() { return Released(TraceName, References); }

DisplayMode ModeNow() { return Mode; }

bool SameMode(const DisplayMode& a, const DisplayMode& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.BitsPerPixel == b.BitsPerPixel;
}

// Destroys the objects, so pointers handed out earlier must not be used afterwards. With the
// vectors empty, numbering starts again at "ddraw", "surface" and "palette".
void ResetDirectDraw()
{
    BlankCount = 0;
    Mode = DesktopMode;
    Listed = UsualModes();
    DirectDraws.clear();
    Surfaces.clear();
    Palettes.clear();
    ResetFrames();
}

} // namespace fake::detail

namespace fake {

using namespace detail;

std::int64_t VerticalBlanks() { return BlankCount; }

DisplayMode CurrentMode() { return Mode; }

// Replaces the whole list but leaves the current mode alone, even if it is no longer listed.
void ListModes(std::vector<DisplayMode> modes) { Listed = std::move(modes); }

void TakeMode(DisplayMode mode, bool announced)
{
    Marker("another program sets " + std::to_string(mode.Width) + "x" + std::to_string(mode.Height) + "x" +
           std::to_string(mode.BitsPerPixel));
    // Set before the message is posted, so a program that handles it already finds the new mode
    // and lost surfaces.
    Mode = mode;
    for (const auto& surface : Surfaces) {
        surface->Lose(1);
    }
    if (announced) {
        // Packed as Windows does it, width in the low word and height in the high word: 320x200
        // gives 0xc80140. The depth travels in wParam.
        Post(WM_DISPLAYCHANGE, mode.BitsPerPixel, static_cast<LPARAM>(mode.Width | (mode.Height << 16)));
    }
}

void LoseSurface(int times)
{
    // Marked before the check, so the trace shows the event even when there is no surface to lose.
    Marker("surface lost " + std::to_string(times) + " times");
    if (Primary() == nullptr) {
        Violation("no surface to lose");
        return;
    }
    Primary()->Lose(times);
}

std::vector<std::uint8_t> PrimaryPixels() { return Primary() != nullptr ? Primary()->Pixels() : std::vector<std::uint8_t>{}; }

// Covers offscreen and released surfaces too, and is true when none was made.
bool MarginsIntact()
{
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
    // The surface knows its palette only through the interface, which does not expose the colours,
    // so the pointer is matched against the palettes made here. With none attached, nothing
    // matches and the result is empty.
    for (const auto& palette : Palettes) {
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
    // Counted first, but its failure is returned only after the out-pointer is cleared, so a
    // failed call leaves no stale object behind.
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
    DirectDraws.push_back(std::make_unique<DirectDraw>(Numbered("ddraw", DirectDraws.size() + 1)));
    *lplpDD = DirectDraws.back().get();
    GiveName(*lplpDD, Numbered("ddraw", DirectDraws.size()));
    return DD_OK;
}
