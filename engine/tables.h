#pragma once

#include <cstdint>
#include <type_traits>

#include "screen.h"

// One colour in the byte order of a display palette entry (red, green, blue, flags), so that the
// 8-bit ramp can be handed to the palette call as it is.
struct PaletteColor {
    std::uint8_t peRed;
    std::uint8_t peGreen;
    std::uint8_t peBlue;
    std::uint8_t peFlags;
};

// The ramp's storage form: palette entries at 8 bits, 0x00RRGGBB words written to the screen at 32.
using RampColor = std::conditional_t<BitsPerPixel == 8, PaletteColor, std::uint32_t>;

inline constexpr int TableSize = 256;

// Two waves of values 0..255; half their sum is a pixel's colour index.
extern std::int32_t WaveA[TableSize];
extern std::int32_t WaveB[TableSize];
// Colour index to colour.
extern RampColor ColorRamp[TableSize];

// Along a row the first wave advances one entry per pixel and the second falls back two, so a
// row that starts at first-wave index a and second-wave index b shows, at column x,
//     pixel(j, c) with j = a + x and c = (2a + b) mod 256,
// where pixel(j, c) = (WaveA[j mod 256] + WaveB[(c - 2j) mod 256]) / 2 (as stored by the depth).
// RowPixels[c] holds pixel(j, c) for j = 0 .. 575, long enough for any a in 0..255 plus a whole
// row, so every row of a frame is one contiguous copy of RowPixels[c][a ..].
inline constexpr int RowSpan = TableSize + ScreenWidth;
extern Pixel RowPixels[TableSize][RowSpan];

// Fills WaveA, WaveB and ColorRamp, then RowPixels from them, and picks the widest moves this
// processor has for RenderFrame's copies of the rows. Called once at start-up.
void BuildTables();
