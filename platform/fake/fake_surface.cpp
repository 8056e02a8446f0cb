// The primary surface: its memory, its lock, its losses, and the frames drawn on it.
#include <algorithm>
#include <cstring>

#include "fake_internal.h"

namespace fake {
namespace {

// How many drawn frames are kept, the first ones.
constexpr std::size_t FramesKept = 64;
// Distinct from each other and from nothing in particular; a pixel may take either value.
constexpr unsigned char Sentinel = 0xA5;
constexpr unsigned char Stale = 0x5A;

// Shared by all surfaces, and counted with recording off too.
std::int64_t FrameCount;
std::vector<std::vector<std::uint8_t>> Kept;

// The scripted actions run last, so that they find the frame already counted, timed and kept.
void FrameDrawn(const detail::Surface& surface)
{
    ++FrameCount;
    detail::NoteFrameTime();
    if (detail::Recording() && Kept.size() < FramesKept) {
        Kept.push_back(surface.Pixels());
    }
    detail::RunFrameEvents(FrameCount);
}

} // namespace

std::int64_t FramesDrawn() { return FrameCount; }
const std::vector<std::vector<std::uint8_t>>& KeptFrames() { return Kept; }

namespace detail {

void ResetFrames()
{
    FrameCount = 0;
    Kept.clear();
}

// The initialisers build on each other, so RowBytes, Pitch and Memory must stay declared in that
// order. For 320x200 at 8 bits they are 320, 384 and 384 * 202 = 77568 bytes, the two extra rows
// being the spare ones.
Surface::Surface(std::string name, DWORD width, DWORD height, DWORD bitsPerPixel)
    : TraceName(std::move(name)), Width(width), Height(height), RowBytes(std::size_t{width} * bitsPerPixel / 8),
      // A fifth more than a row: 384 bytes for 320 8-bit pixels, 1536 for 320 32-bit ones.
      Pitch(static_cast<LONG>(RowBytes + RowBytes / 5)), Memory(std::size_t(Pitch) * (height + 2), Sentinel)
{
    Scribble();
}

void Surface::CheckAlive(const char* method)
{
    if (References == 0) {
        Violation(TraceName + "->" + method + " after its last Release");
    }
}

void Surface::Scribble()
{
    if (!Recording()) {
        return;
    }
    // Fills just the pixel bytes of each row; touching the rest would destroy the sentinel that
    // MarginsIntact looks for.
    for (DWORD y = 0; y < Height; ++y) {
        std::memset(Top() + std::size_t(y) * Pitch, Stale, RowBytes);
    }
}

// Tells something only after Scribble has filled the pixels. A byte drawn with the stale value
// itself counts as unchanged.
bool Surface::Undrawn() const
{
    for (DWORD y = 0; y < Height; ++y) {
        const unsigned char* const row = Top() + std::size_t(y) * Pitch;
        if (std::any_of(row, row + RowBytes, [](unsigned char byte) { return byte != Stale; })) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> Surface::Pixels() const
{
    std::vector<std::uint8_t> pixels(RowBytes * Height);
    for (DWORD y = 0; y < Height; ++y) {
        std::memcpy(pixels.data() + RowBytes * y, Top() + std::size_t(y) * Pitch, RowBytes);
    }
    return pixels;
}

bool Surface::MarginsIntact() const
{
    const auto intact = [](const unsigned char* first, const unsigned char* last) {
        return std::all_of(first, last, [](unsigned char byte) { return byte == Sentinel; });
    };
    // The spare row below the pixels. The one above runs from the start of Memory to Top().
    const unsigned char* const bottom = Top() + std::size_t(Height) * Pitch;
    if (!intact(Memory.data(), Top()) || !intact(bottom, bottom + Pitch)) {
        return false;
    }
    for (DWORD y = 0; y < Height; ++y) {
        const unsigned char* const row = Top() + std::size_t(y) * Pitch;
        // The gap after the pixels: 384 - 320 = 64 bytes for a row of 320 8-bit pixels.
        if (!intact(row + RowBytes, row + Pitch)) {
            return false;
        }
    }
    return true;
}

// Lose(3) sets LossesLeft to 2: two restores use these up with the surface still lost, and the
// third makes it usable. Zero ends a loss, and a new call replaces what was left of an earlier
// one.
void Surface::Lose(int times)
{
    Lost = times > 0;
    LossesLeft = times - 1;
}

ULONG Surface::Release() { return Released(TraceName, References); }

HRESULT Surface::Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent)
{
    if (Call("Lock")) {
        Record(TraceName + "->Lock(" + (lpDestRect != NULL ? "rect" : "NULL") + "," +
               (lpDDSurfaceDesc != NULL ? "{dwSize=" + std::to_string(lpDDSurfaceDesc->dwSize) +
                                              ",dwFlags=" + Hex(lpDDSurfaceDesc->dwFlags) + "}"
                                        : "NULL") +
               "," + Hex(dwFlags) + "," + Name(hEvent) + ")");
    }
    CheckAlive("Lock");
    const HRESULT scripted = Scripted(Step::Lock);
    if (scripted != DD_OK) {
        return scripted;
    }
    // Tested before the arguments and the lock state, so a lost surface reports its loss even for
    // a bad descriptor.
    if (Lost) {
        return DDERR_SURFACELOST;
    }
    if (lpDDSurfaceDesc == NULL || lpDDSurfaceDesc->dwSize != sizeof(DDSURFACEDESC) || lpDestRect != NULL) {
        return DDERR_INVALIDPARAMS;
    }
    if (Locked) {
        Violation(TraceName + " locked again before it was unlocked");
        return DDERR_GENERIC;
    }
    Locked = true;
    // Gives Undrawn its starting point and keeps a program from relying on the last frame's
    // pixels.
    Scribble();
    lpDDSurfaceDesc->dwWidth = Width;
    lpDDSurfaceDesc->dwHeight = Height;
    lpDDSurfaceDesc->lPitch = Pitch;
    // One pitch into Memory, past the spare row. Unlock expects this same address back.
    lpDDSurfaceDesc->lpSurface = Top();
    return DD_OK;
}

HRESULT Surface::Unlock(LPVOID lpSurfaceData)
{
    if (Call("Unlock")) {
        Record(TraceName + "->Unlock(" + (lpSurfaceData == Top() ? "top" : Name(lpSurfaceData)) + ")");
    }
    CheckAlive("Unlock");
    if (!Locked) {
        Violation(TraceName + " unlocked without a lock");
        return DDERR_GENERIC;
    }
    // Only reported: the surface is still unlocked and the frame still counts.
    if (lpSurfaceData != Top()) {
        Violation(TraceName + " unlocked at another address than its lock gave");
    }
    // Cleared before the frame's actions run, so they find the surface unlocked.
    Locked = false;
    // Must come before FrameDrawn, which notes the clock: the frame's time is then the refresh at
    // which it is shown.
    if (CurrentDisplay() == Display::ShowsAtRefresh) {
        AdvanceToNextRefresh();
    }
    FrameDrawn(*this);
    return DD_OK;
}

HRESULT Surface::Restore()
{
    if (Call("Restore")) {
        Record(TraceName + "->Restore()");
    }
    CheckAlive("Restore");
    const HRESULT scripted = Scripted(Step::Restore);
    if (scripted != DD_OK) {
        // The screen cannot be had back yet: the surface stays lost.
        return scripted;
    }
    if (Lost) {
        if (LossesLeft > 0) {
            // Taken away again at once, as by another switch of programs.
            --LossesLeft;
        } else {
            Lost = false;
        }
    }
    // Also done when the surface was lost again at once, or had not been lost at all.
    Scribble();
    return DD_OK;
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE lpDDPalette)
{
    if (Call("SetPalette")) {
        Record(TraceName + "->SetPalette(" + Name(lpDDPalette) + ")");
    }
    CheckAlive("SetPalette");
    const HRESULT scripted = Scripted(Step::SetPalette);
    if (scripted != DD_OK) {
        return scripted;
    }
    // One byte a pixel makes the two equal: 320 at 8 bits, but 640 bytes for a width of 320 at 16
    // bits.
    if (RowBytes != Width) {
        // Only 8-bit surfaces show their pixels through a palette.
        return DDERR_GENERIC;
    }
    // Only the pointer is kept and no reference is counted. NULL detaches the palette, and the
    // failures above leave the earlier one attached.
    Attached = lpDDPalette;
    return DD_OK;
}

} // namespace detail
} // namespace fake
