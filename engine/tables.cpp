#include "tables.h"

#include <cmath>
#include <numbers>

#include "row_copy.h"

std::int32_t WaveA[TableSize];
std::int32_t WaveB[TableSize];
RampColor ColorRamp[TableSize];
Pixel RowPixels[TableSize][RowSpan];

namespace {

constexpr double Pi = std::numbers::pi;

// Nearest integer, ties to even (the default rounding mode).
std::int32_t Rounded(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// A cosine over `period` table entries, scaled to 0..255.
std::int32_t RampComponent(int i, double period)
{
    return Rounded(std::cos(((Pi * i) * 2.0) / period) * 127.5 + 127.5);
}

// The ramp's storage form: a palette entry at 8 bits, a 0x00RRGGBB word at 32.
template <typename Color>
Color StoredColor(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    if constexpr (std::is_same_v<Color, PaletteColor>) {
        return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), 0};
    } else {
        return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
               static_cast<std::uint32_t>(blue);
    }
}

// What a colour index looks like on the screen: itself at 8 bits, its colour at 32.
template <typename ScreenPixel>
ScreenPixel PixelOf(std::uint32_t index)
{
    if constexpr (sizeof(ScreenPixel) == 1) {
        return static_cast<ScreenPixel>(index);
    } else {
        return ColorRamp[index];
    }
}

void BuildRowPixels()
{
    for (std::uint32_t c = 0; c < TableSize; ++c) {
        for (std::uint32_t j = 0; j < RowSpan; ++j) {
            const std::uint32_t index = (WaveA[j & 255] + WaveB[(c - 2 * j) & 255]) >> 1;
            RowPixels[c][j] = PixelOf<Pixel>(index);
        }
    }
}

} // namespace

void BuildTables()
{
    std::int32_t red[TableSize], green[TableSize], blue[TableSize];
    for (int i = 0; i < TableSize; ++i) {
        const double angle = ((Pi * i) * 2.0) / 256.0;
        WaveA[i] = Rounded(std::sin(angle) * 127.5 + 127.5);
        const double t = std::cos(angle) * 127.5 + 127.5;
        const double angle2 = ((t * Pi) * 2.0) / 256.0;
        WaveB[i] = Rounded(std::sin(angle2) * 127.5 + 127.5);
        red[i] = RampComponent(i, 500.0);
        green[i] = RampComponent(i, 320.0);
        blue[i] = RampComponent(i, 372.0);
    }

    // These entries are exactly half-integers, so the last bits of sin and cos would decide
    // their rounding; their values are fixed instead.
    WaveA[0] = 128;
    WaveA[128] = 128;
    WaveB[128] = 128;
    red[125] = 127;
    green[80] = 128;
    green[240] = 127;
    blue[93] = 127;

    for (int i = 0; i < TableSize; ++i) {
        ColorRamp[i] = StoredColor<RampColor>(red[i], green[i], blue[i]);
    }
    BuildRowPixels();
    ChooseCopyRows();
}
