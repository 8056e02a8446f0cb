// The surfaces: their memory, their locks and blits, their losses, and the frames shown on the
// primary one.
#include <algorithm>
#include <cstring>

#include "fake_internal.h"

namespace fake {
namespace {

// How many drawn frames are kept, the first ones.
constexpr std::size_t FramesKept = 64;
// Distinct from each other and from nothing in particular; a pixel may take either value.
constexpr unsigned char Sentinel = 0xA5;
// Scribble writes this over the pixels and Undrawn looks for it, so it must differ from Sentinel,
// which marks the margins.
constexpr unsigned char Stale = 0x5A;

std::int64_t FrameCount;
std::vector<std::vector<std::uint8_t>> Kept;

// Reached from Unlock and from a copying Blt, on the primary surface only. The count goes up
// before the frame's time is noted, and the events run last, so an action scripted for frame 1
// finds FramesDrawn() at 1 and the pixels already kept.
void FrameDrawn(const detail::Surface& surface)
{
    // The clock moves first, so that the time noted below is that of the refresh at which the
    // frame shows.
    if (detail::CurrentDisplay() == Display::ShowsAtRefresh) {
        detail::AdvanceToNextRefresh();
    }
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

// The memory holds one spare row above the pixels and one below, all Sentinel at first: 320x200 in
// 8 bits gives rows of 320 bytes, a pitch of 384 and 384 * 202 = 77568 bytes. Several initializers
// use earlier members, and C++ initializes in the order of declaration, so the class must declare
// them in this order.
Surface::Surface(std::string name, DWORD width, DWORD height, bool primary)
    : TraceName(std::move(name)), Primary(primary), MadeIn(ModeNow()), Width(width), Height(height),
      BytesPerPixel(MadeIn.BitsPerPixel / 8), RowBytes(std::size_t{width} * BytesPerPixel),
      // A fifth more than a row: 384 bytes for 320 8-bit pixels, 1536 for 320 32-bit ones.
      Pitch(static_cast<LONG>(RowBytes + RowBytes / 5)), Memory(std::size_t(Pitch) * (height + 2), Sentinel)
{
    Scribble();
}

// Only reports: the method that called it goes on as usual.
void Surface::CheckAlive(const char* method)
{
    if (References == 0) {
        Violation(TraceName + "->" + method + " after its last Release");
    }
}

// Touches RowBytes of each row and leaves the margins alone, so MarginsIntact still holds
// afterwards.
void Surface::Scribble()
{
    if (!Recording()) {
        return;
    }
    for (DWORD y = 0; y < Height; ++y) {
        std::memset(Top() + std::size_t(y) * Pitch, Stale, RowBytes);
    }
}

// Means something only after a Scribble made while recording. One changed byte is enough for
// false, and a picture made wholly of Stale bytes would count as undrawn.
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

// Looks at the spare row above, the one below, and the gap after each row's pixels: bytes 320 to
// 383 of a row of 320 8-bit pixels. A stray write of the Sentinel value itself goes unseen.
bool Surface::MarginsIntact() const
{
    const auto intact = [](const unsigned char* first, const unsigned char* last) {
        return std::all_of(first, last, [](unsigned char byte) { return byte == Sentinel; });
    };
    const unsigned char* const bottom = Top() + std::size_t(Height) * Pitch;
    if (!intact(Memory.data(), Top()) || !intact(bottom, bottom + Pitch)) {
        return false;
    }
    for (DWORD y = 0; y < Height; ++y) {
        const unsigned char* const row = Top() + std::size_t(y) * Pitch;
        if (!intact(row + RowBytes, row + Pitch)) {
            return false;
        }
    }
    return true;
}

// Restore has to succeed `times` times before the surface is usable: after Lose(2) the first
// leaves it lost and the second brings it back. Lose(0) ends a loss.
void Surface::Lose(int times)
{
    Lost = times > 0;
    LossesLeft = times - 1;
}

// Only the count drops here and the object is not deleted, which lets CheckAlive report a call
// made after the last Release.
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
    // Asked before the surface's own state, so a scripted result hides a loss or bad arguments,
    // and a Lock that fails for those still counts as a call of the step.
    const HRESULT scripted = Scripted(Step::Lock);
    if (scripted != DD_OK) {
        return scripted;
    }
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
    // Set only on success, so an Unlock after a failed Lock is a violation.
    Locked = true;
    // The old picture is gone after each lock while recording, so a program that draws only part
    // of a frame leaves Stale bytes in it.
    Scribble();
    lpDDSurfaceDesc->dwWidth = Width;
    lpDDSurfaceDesc->dwHeight = Height;
    lpDDSurfaceDesc->lPitch = Pitch;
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
    // Noted as a violation, but the surface is unlocked all the same and the frame counts.
    if (lpSurfaceData != Top()) {
        Violation(TraceName + " unlocked at another address than its lock gave");
    }
    // Cleared before FrameDrawn, whose scripted events then find the surface unlocked.
    Locked = false;
    if (Primary) {
        FrameDrawn(*this);
    }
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
    // A surface that is not lost is not held to the mode and restores with DD_OK.
    if (Lost && !SameMode(ModeNow(), MadeIn)) {
        // Made in another mode than the display's now.
        return DDERR_WRONGMODE;
    }
    if (Lost) {
        if (LossesLeft > 0) {
            // Taken away again at once, as by another switch of programs.
            --LossesLeft;
        } else {
            Lost = false;
        }
    }
    // Reached also when the surface was taken away again: the caller gets DD_OK and learns of the
    // new loss from its next Lock or Blt.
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
    // The two are equal only at one byte a pixel: 320 pixels of 32 bits take 1280 bytes.
    if (RowBytes != Width) {
        // Only 8-bit surfaces show their pixels through a palette.
        return DDERR_GENERIC;
    }
    // Nothing here adds a reference to the palette; its owner still has to release it.
    Attached = lpDDPalette;
    return DD_OK;
}

HRESULT Surface::Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                     LPDDBLTFX lpDDBltFx)
{
    const auto rect = [](const RECT* r) {
        if (r == NULL) {
            return std::string("NULL");
        }
        std::string text = "{";
        for (const LONG side : {r->left, r->top, r->right, r->bottom}) {
            text += std::to_string(side);
            text += ',';
        }
        // The last comma becomes the closing brace, giving {0,0,320,200}.
        text.back() = '}';
        return text;
    };
    if (Call("Blt")) {
        Record(TraceName + "->Blt(" + rect(lpDestRect) + "," + Name(lpDDSrcSurface) + "," + rect(lpSrcRect) + "," +
               Hex(dwFlags) + "," +
               (lpDDBltFx != NULL ? "{dwFillColor=" + Hex(lpDDBltFx->dwFillColor) + "}" : std::string("NULL")) + ")");
    }
    CheckAlive("Blt");
    // Holds only while each surface passed in is one of this class, as the cast is not checked.
    auto* const source = static_cast<Surface*>(lpDDSrcSurface);
    if (Lost || (source != nullptr && source->Lost)) {
        return DDERR_SURFACELOST;
    }
    const RECT whole = {0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)};
    const RECT to = lpDestRect != NULL ? *lpDestRect : whole;
    // Right and bottom are exclusive, so they may equal the width and height. An empty or reversed
    // rectangle is refused, not skipped.
    if (Locked || to.left < 0 || to.top < 0 || to.right > whole.right || to.bottom > whole.bottom ||
        to.left >= to.right || to.top >= to.bottom || lpSrcRect != NULL) {
        Violation(TraceName + "->Blt to a rectangle it does not hold, while locked, or from part of a surface");
        return DDERR_INVALIDPARAMS;
    }
    const LONG width = to.right - to.left;
    const LONG height = to.bottom - to.top;
    // A fill returns before FrameDrawn, so clearing the primary surface does not count as a frame.
    if ((dwFlags & DDBLT_COLORFILL) != 0) {
        if (source != nullptr || lpDDBltFx == NULL || lpDDBltFx->dwSize != sizeof(DDBLTFX)) {
            return DDERR_INVALIDPARAMS;
        }
        for (LONG y = to.top; y < to.bottom; ++y) {
            for (LONG x = to.left; x < to.right; ++x) {
                // Takes the first BytesPerPixel bytes of the colour, which on a little-endian
                // machine are its low ones: 0x12 of 0x00000012 for an 8-bit surface.
                std::memcpy(Top() + std::size_t(y) * Pitch + std::size_t(x) * BytesPerPixel, &lpDDBltFx->dwFillColor,
                            BytesPerPixel);
            }
        }
        return DD_OK;
    }
    // Pixels are copied byte for byte with no conversion, so both surfaces need the same depth.
    if (source == nullptr || source->BytesPerPixel != BytesPerPixel || source->Locked) {
        Violation(TraceName + "->Blt from no surface, a locked one, or one of another depth");
        return DDERR_INVALIDPARAMS;
    }
    // Each pixel of the rectangle shows the source pixel under its centre.
    for (LONG y = 0; y < height; ++y) {
        // Stretching 200 rows to 400, y = 0 and 1 give 200 / 800 and 600 / 800, both row 0, and y
        // = 2 gives 1000 / 800, row 1. The largest y still stays below the source height.
        const std::size_t sy = std::size_t((2 * y + 1) * std::int64_t(source->Height) / (2 * height));
        for (LONG x = 0; x < width; ++x) {
            // Shrinking 640 columns to 320 takes columns 1, 3, 5 and so on: x = 1 gives 3 * 640 /
            // 640 = 3.
            const std::size_t sx = std::size_t((2 * x + 1) * std::int64_t(source->Width) / (2 * width));
            std::memcpy(Top() + std::size_t(to.top + y) * Pitch + std::size_t(to.left + x) * BytesPerPixel,
                        source->Top() + sy * source->Pitch + sx * BytesPerPixel, BytesPerPixel);
        }
    }
    if (Primary) {
        FrameDrawn(*this);
    }
    return DD_OK;
}

} // namespace detail
} // namespace fake
