// The engine's frames in the colours the display shows, for the tools that write or recognise
// pictures of them.
#pragma once

#include <cstdint>
#include <vector>

#include "renderer.h"
#include "tables.h"

struct Rgb {
    std::uint8_t Red, Green, Blue;
    bool operator==(const Rgb&) const = default;
};

// The colour shown for a stored pixel: its palette entry at 8 bits, the 0x00RRGGBB word at 32.
template <typename StoredPixel>
Rgb ShownColour(StoredPixel pixel)
{
    if constexpr (sizeof(StoredPixel) == 1) {
        const auto& entry = ColorRamp[pixel];
        return {entry.peRed, entry.peGreen, entry.peBlue};
    } else {
        return {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)};
    }
}

// Frame k, counted from 0 (the first one shown; the picture repeats after 256), rows packed.
// Needs BuildTables first.
inline std::vector<Rgb> FrameColours(int k)
{
    SeekFrame(k);
    std::vector<Pixel> pixels(std::size_t(ScreenWidth) * ScreenHeight);
    RenderFrame({pixels.data(), std::int32_t(ScreenWidth * sizeof(Pixel))});
    std::vector<Rgb> colours(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        colours[i] = ShownColour(pixels[i]);
    }
    return colours;
}
