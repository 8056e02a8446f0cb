// The frame's colours as 0x00RRGGBB words, the form the renderer's texture and the X server's
// pixmap take; and whether a frame is black.
#include "pixels/pixels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace native {

namespace {

std::uint32_t Words[PaletteSize] = {};
PALETTEENTRY Seen[PaletteSize] = {};
bool Known = false;

#if defined(__SSE2__)
constexpr bool StreamedStores = true;

// One row, sixteen bytes a store: four palette words at 8 bits, four words as they are at 32.
void StreamRow(const std::uint8_t* source, std::uint32_t* out, const std::uint32_t* colours)
{
    auto* to = reinterpret_cast<__m128i*>(out);
    if (colours != nullptr) {
        for (int x = 0; x < ModeWidth; x += 4, ++to) {
            _mm_stream_si128(to, _mm_setr_epi32(static_cast<int>(colours[source[x]]), static_cast<int>(colours[source[x + 1]]),
                                                static_cast<int>(colours[source[x + 2]]),
                                                static_cast<int>(colours[source[x + 3]])));
        }
    } else {
        const auto* from = reinterpret_cast<const __m128i*>(source);
        for (int x = 0; x < ModeWidth; x += 4, ++to, ++from) {
            _mm_stream_si128(to, _mm_loadu_si128(from));
        }
    }
}

// Streamed stores are ordered with what follows (handing the memory on) only after a fence.
void FinishStreaming() { _mm_sfence(); }
#else
constexpr bool StreamedStores = false;
void StreamRow(const std::uint8_t*, std::uint32_t*, const std::uint32_t*) {}
void FinishStreaming() {}
#endif

} // namespace

const std::uint32_t* XrgbPalette(const PALETTEENTRY* palette)
{
    // The palette rarely changes, the frame every refresh.
    if (Known && std::memcmp(Seen, palette, sizeof(Seen)) == 0) {
        return Words;
    }
    std::memcpy(Seen, palette, sizeof(Seen));
    for (int i = 0; i < PaletteSize; ++i) {
        Words[i] = static_cast<std::uint32_t>(palette[i].peRed) << 16 |
                   static_cast<std::uint32_t>(palette[i].peGreen) << 8 | palette[i].peBlue;
    }
    Known = true;
    return Words;
}

void CopyAsXrgb(const Frame& frame, std::uint8_t* target, std::ptrdiff_t targetPitch)
{
    const std::uint32_t* colours = frame.Depth == 8 ? XrgbPalette(frame.Palette) : nullptr;
    // One pass over the frame, straight into the target. The target is for the X server or the
    // GPU to read: stores that pass the caches save fetching every line before overwriting it.
    const bool streamed = StreamedStores && (reinterpret_cast<std::uintptr_t>(target) % 16 == 0) && targetPitch % 16 == 0;
    for (int y = 0; y < ModeHeight; ++y) {
        const std::uint8_t* source = frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch;
        auto* out = reinterpret_cast<std::uint32_t*>(target + y * targetPitch);
        if (streamed) {
            StreamRow(source, out, colours);
        } else if (colours != nullptr) {
            for (int x = 0; x < ModeWidth; ++x) {
                out[x] = colours[source[x]];
            }
        } else {
            std::memcpy(out, source, ModeWidth * 4);
        }
    }
    FinishStreaming();
}

bool Black(const Frame& frame)
{
    if (frame.Depth != 32) {
        return false;
    }
    for (int y = 0; y < ModeHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch);
        for (int x = 0; x < ModeWidth; ++x) {
            if ((row[x] & 0x00FFFFFF) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace native
