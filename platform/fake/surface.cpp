/*
 * Imitates the primary surface in plain memory and counts an unlock as a finished frame. Lock
 * hands out the address of the first visible row, the program draws there, and Unlock passes the
 * surface to FrameDrawn, which may keep a copy of the pixels and then runs the events scripted for
 * that frame. Sentinel bytes around the pixels reveal stray writes, and Stale bytes inside them
 * reveal whether anything was drawn. ResetFrames must run before frames are kept, as the limit is
 * 0 until it or SetFrameKeep sets it.
 */
#include <algorithm>
#include <cstring>

#include "fake_platform.h"
#include "format.h"
#include "objects.h"
#include "record.h"
#include "script.h"

namespace fake {
namespace {

constexpr std::size_t DefaultFrameKeep = 64;
// Distinct from each other and from nothing in particular; a pixel may take either value.
constexpr unsigned char Sentinel = 0xA5;
constexpr unsigned char Stale = 0x5A;

std::int64_t framesDrawn;
std::size_t frameKeep;
std::vector<std::vector<std::uint8_t>> keptFrames;

void FrameDrawn(const detail::Surface& surface)
{
    // Counted first, so AfterFrame(1, ...) runs after the first unlock. The count goes on when
    // recording is off or the limit is reached; only the copies stop.
    ++framesDrawn;
    if (detail::Recording() && keptFrames.size() < frameKeep) {
        keptFrames.push_back(surface.Pixels());
    }
    detail::RunFrameEvents(framesDrawn);
}

} // namespace

std::int64_t FramesDrawn() { return framesDrawn; }
const std::vector<std::vector<std::uint8_t>>& KeptFrames() { return keptFrames; }
void SetFrameKeep(std::size_t frames) { frameKeep = frames; }

namespace detail {

void ResetFrames()
{
    framesDrawn = 0;
    frameKeep = DefaultFrameKeep;
    keptFrames.clear();
}

// The initializers build on each other, so rowBytes, pitch and memory must stay declared in this
// order. At 320 by 200 with 8 bits, memory is 384 * 202 = 77568 bytes and the visible rows start
// at byte 384.
Surface::Surface(std::string name, DWORD width, DWORD height, DWORD bitsPerPixel)
    : name(std::move(name)), width(width), height(height), rowBytes(std::size_t{width} * bitsPerPixel / 8),
      // A fifth more than a row: 384 bytes for 320 8-bit pixels, 1536 for 320 32-bit ones.
      pitch(static_cast<LONG>(rowBytes + rowBytes / 5)), memory(std::size_t(pitch) * (height + 2), Sentinel)
{
    Scribble();
}

// Release only counts down and does not free the object, so a late call can still be noticed here.
// The violation is noted and the calling method carries on.
void Surface::CheckAlive(const char* method)
{
    if (references == 0) {
        Violation(name + "->" + method + " after its last Release");
    }
}

void Surface::Scribble()
{
    for (DWORD y = 0; y < height; ++y) {
        std::memset(Top() + std::size_t(y) * pitch, Stale, rowBytes);
    }
}

bool Surface::Undrawn() const
{
    for (DWORD y = 0; y < height; ++y) {
        const unsigned char* const row = Top() + std::size_t(y) * pitch;
        // Only the visible bytes of a row are compared. A frame painted entirely in the Stale
        // value would count as undrawn.
        if (std::any_of(row, row + rowBytes, [](unsigned char byte) { return byte != Stale; })) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> Surface::Pixels() const
{
    std::vector<std::uint8_t> pixels(rowBytes * height);
    for (DWORD y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + rowBytes * y, Top() + std::size_t(y) * pitch, rowBytes);
    }
    return pixels;
}

bool Surface::MarginsIntact() const
{
    const auto intact = [](const unsigned char* first, const unsigned char* last) {
        return std::all_of(first, last, [](unsigned char byte) { return byte == Sentinel; });
    };
    // The spare row below starts where row number height would; the one above is everything before
    // Top().
    const unsigned char* const bottom = Top() + std::size_t(height) * pitch;
    if (!intact(memory.data(), Top()) || !intact(bottom, bottom + pitch)) {
        return false;
    }
    for (DWORD y = 0; y < height; ++y) {
        const unsigned char* const row = Top() + std::size_t(y) * pitch;
        // The gap between the end of the pixels and the next row: bytes 320 to 383 for a row of
        // 320 8-bit pixels.
        if (!intact(row + rowBytes, row + pitch)) {
            return false;
        }
    }
    return true;
}

// Lose(1) is cured by the first Restore; after Lose(3) two of them leave the surface lost and the
// third brings it back. With 0 the surface is not lost, and lossesLeft is then not read.
void Surface::Lose(int times)
{
    lost = times > 0;
    lossesLeft = times - 1;
}

ULONG Surface::Release() { return Released(name, references); }

HRESULT Surface::Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent)
{
    if (Call("Lock")) {
        Record(name + "->Lock(" + (lpDestRect != NULL ? "rect" : "NULL") + "," +
               (lpDDSurfaceDesc != NULL ? "{dwSize=" + std::to_string(lpDDSurfaceDesc->dwSize) +
                                              ",dwFlags=" + Hex(lpDDSurfaceDesc->dwFlags) + "}"
                                        : "NULL") +
               "," + Hex(dwFlags) + "," + Name(hEvent) + ")");
    }
    CheckAlive("Lock");
    // Asked before the other checks, so every Lock counts as a step, even on a lost surface, and a
    // scripted result wins over DDERR_SURFACELOST.
    const HRESULT scripted = Scripted(Step::Lock);
    if (scripted != DD_OK) {
        return scripted;
    }
    if (lost) {
        return DDERR_SURFACELOST;
    }
    if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) || lpDestRect != NULL) {
        return DDERR_INVALIDPARAMS;
    }
    if (locked) {
        Violation(name + " locked again before it was unlocked");
        return DDERR_GENERIC;
    }
    locked = true;
    // Frames are copied only while recording, so the fill is skipped otherwise and the pixels keep
    // what was last drawn.
    if (Recording()) {
        Scribble();
    }
    lpDDSurfaceDesc->dwWidth = width;
    lpDDSurfaceDesc->dwHeight = height;
    lpDDSurfaceDesc->lPitch = pitch;
    lpDDSurfaceDesc->lpSurface = Top();
    return DD_OK;
}

HRESULT Surface::Unlock(LPVOID lpSurfaceData)
{
    if (Call("Unlock")) {
        Record(name + "->Unlock(" + (lpSurfaceData == Top() ? "top" : Name(lpSurfaceData)) + ")");
    }
    CheckAlive("Unlock");
    if (!locked) {
        Violation(name + " unlocked without a lock");
        return DDERR_GENERIC;
    }
    if (lpSurfaceData != Top()) {
        Violation(name + " unlocked at another address than its lock gave");
    }
    // Cleared before FrameDrawn, so an action scripted for this frame finds the surface unlocked.
    locked = false;
    FrameDrawn(*this);
    return DD_OK;
}

HRESULT Surface::Restore()
{
    if (Call("Restore")) {
        Record(name + "->Restore()");
    }
    CheckAlive("Restore");
    if (lost) {
        // Restore returns DD_OK even when the surface stays lost; the program learns of it from
        // its next Lock.
        if (lossesLeft > 0) {
            // Taken away again at once, as by another switch of programs.
            --lossesLeft;
        } else {
            lost = false;
        }
    }
    Scribble();
    return DD_OK;
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE lpDDPalette)
{
    if (Call("SetPalette")) {
        Record(name + "->SetPalette(" + Name(lpDDPalette) + ")");
    }
    CheckAlive("SetPalette");
    const HRESULT scripted = Scripted(Step::SetPalette);
    if (scripted != DD_OK) {
        return scripted;
    }
    // A row has as many bytes as pixels only at 8 bits per pixel.
    if (rowBytes != width) {
        // Only 8-bit surfaces show their pixels through a palette.
        return DDERR_GENERIC;
    }
    palette = lpDDPalette;
    return DD_OK;
}

} // namespace detail
} // namespace fake
