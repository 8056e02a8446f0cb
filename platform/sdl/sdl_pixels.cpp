// The frame's colours as 0x00RRGGBB words, the form the renderer's texture and the X server's
// pixmap take.
#include "sdl_platform.h"

#include <cstring>

namespace sdl_platform {

namespace {

std::uint32_t Words[PaletteSize] = {};
PALETTEENTRY Seen[PaletteSize] = {};
bool Known = false;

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
    for (int y = 0; y < ModeHeight; ++y) {
        const std::uint8_t* source = frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch;
        auto* out = reinterpret_cast<std::uint32_t*>(target + y * targetPitch);
        if (colours != nullptr) {
            for (int x = 0; x < ModeWidth; ++x) {
                out[x] = colours[source[x]];
            }
        } else {
            std::memcpy(out, source, ModeWidth * 4);
        }
    }
}

} // namespace sdl_platform
