// Where the picture goes on a screen, and scaling the frame here for the framebuffer route: each
// source pixel widened to a block of whole screen pixels, nearest by pixel centres, the palette's or
// the frame's colours written in the memory's own format.
#include "pixels/pixels.h"

#include "picture_place.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace native {

namespace {

constexpr int Width = ModeWidth;
constexpr int Height = ModeHeight;

struct ScalingMap {
    Rect Picture = {};
    // For each source column, how many screen columns show it; for each source row, the first
    // screen row that shows it (one more entry: the end of the picture).
    int ColumnRepeat[Width] = {};
    int RowStart[Height + 1] = {};
    int EvenRepeat = 0; // the columns' repeat where all are the same, else 0
    // The palette in the memory's format where that is not 0x00RRGGBB, and what it was made from.
    std::uint32_t PaletteWords[PaletteSize] = {};
    std::uint32_t PaletteSource[PaletteSize] = {};
    WordFormat PaletteFormat = {};
    bool PaletteMade = false;
};
ScalingMap Map;

struct FromIndex {
    const std::uint32_t* Words;
    std::uint32_t operator()(std::uint8_t index) const { return Words[index]; }
};
struct FromXrgb {
    std::uint32_t operator()(std::uint32_t word) const { return word; }
};
struct FromXrgbConverted {
    const WordFormat* Format;
    std::uint32_t operator()(std::uint32_t word) const
    {
        return Format->Word(static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                            static_cast<std::uint8_t>(word));
    }
};

struct AsIndex {
    std::uint8_t operator()(std::uint8_t index) const { return index; }
};

// Widens one source row into pixels of the screen: each source pixel repeated as many times as
// screen columns show it. Whole-number scales, the usual case, get a loop of constant count.
template <int Repeat, typename SourcePixel, typename Out, typename Convert>
void WidenEvenly(const SourcePixel* source, Out* out, Convert convert)
{
    for (int x = 0; x < Width; ++x) {
        const Out pixel = convert(source[x]);
        for (int n = 0; n < Repeat; ++n) {
            out[n] = pixel;
        }
        out += Repeat;
    }
}

#if defined(__SSE2__)
// Words on the screen, at a whole scale: four source pixels at a time, their Repeat x 4 screen
// pixels written as Repeat whole vectors, each shuffled out of the four, rather than a word at a
// time. The K-th vector's lane J shows source pixel (4K + J) / Repeat.
template <int Repeat, int K>
constexpr int Spread = (4 * K / Repeat) | ((4 * K + 1) / Repeat) << 2 | ((4 * K + 2) / Repeat) << 4 |
                       ((4 * K + 3) / Repeat) << 6;

template <int Repeat, int... K>
void SpreadFour(__m128i four, std::uint32_t* out, std::integer_sequence<int, K...>)
{
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * K), _mm_shuffle_epi32(four, Spread<Repeat, K>)), ...);
}

template <int Repeat, typename SourcePixel, typename Convert>
void WidenEvenly(const SourcePixel* source, std::uint32_t* out, Convert convert)
{
    static_assert(Width % 4 == 0);
    for (int x = 0; x < Width; x += 4) {
        const __m128i four = _mm_set_epi32(static_cast<int>(convert(source[x + 3])), static_cast<int>(convert(source[x + 2])),
                                           static_cast<int>(convert(source[x + 1])), static_cast<int>(convert(source[x])));
        SpreadFour<Repeat>(four, out, std::make_integer_sequence<int, Repeat>{});
        out += 4 * Repeat;
    }
}
#endif

template <typename SourcePixel, typename Out, typename Convert>
void Widen(const SourcePixel* source, Out* out, Convert convert)
{
    switch (Map.EvenRepeat) {
    case 1: return WidenEvenly<1>(source, out, convert);
    case 2: return WidenEvenly<2>(source, out, convert);
    case 3: return WidenEvenly<3>(source, out, convert);
    case 4: return WidenEvenly<4>(source, out, convert);
    case 5: return WidenEvenly<5>(source, out, convert);
    case 6: return WidenEvenly<6>(source, out, convert);
    default:
        for (int x = 0; x < Width; ++x) {
            const Out pixel = convert(source[x]);
            for (int n = Map.ColumnRepeat[x]; n > 0; --n) {
                *out++ = pixel;
            }
        }
    }
}

// Writes the picture into memory whose top left is the picture's top left, pixels of Out: each
// source row is widened once into the first screen row that shows it, which is then copied to the
// others.
template <typename SourcePixel, typename Out = std::uint32_t, typename Convert>
void Scale(const Frame& frame, std::uint8_t* target, int targetPitch, Convert convert)
{
    const std::size_t rowBytes = static_cast<std::size_t>(Map.Picture.w) * sizeof(Out);
    for (int y = 0; y < Height; ++y) {
        const int rows = Map.RowStart[y + 1] - Map.RowStart[y];
        if (rows == 0) {
            continue;
        }
        std::uint8_t* first = target + static_cast<std::ptrdiff_t>(Map.RowStart[y]) * targetPitch;
        Widen(reinterpret_cast<const SourcePixel*>(frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch),
              reinterpret_cast<Out*>(first), convert);
        for (int r = 1; r < rows; ++r) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(r) * targetPitch, first, rowBytes);
        }
    }
}

// The palette's words in the memory's format; converted again only when the palette or the format
// changes, not every frame.
const std::uint32_t* PaletteWords(const PALETTEENTRY* palette, const WordFormat* format)
{
    const std::uint32_t* colours = XrgbPalette(palette);
    if (format == nullptr) {
        return colours;
    }
    if (!Map.PaletteMade || !(Map.PaletteFormat == *format) ||
        std::memcmp(Map.PaletteSource, colours, sizeof(Map.PaletteSource)) != 0) {
        std::memcpy(Map.PaletteSource, colours, sizeof(Map.PaletteSource));
        Map.PaletteFormat = *format;
        Map.PaletteMade = true;
        for (int i = 0; i < PaletteSize; ++i) {
            Map.PaletteWords[i] = FromXrgbConverted{format}(colours[i]);
        }
    }
    return Map.PaletteWords;
}

} // namespace

WordFormat WordFormatOfMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    const auto shift = [](std::uint32_t mask) { return mask != 0 ? __builtin_ctz(mask) : 0; };
    const auto loss = [](std::uint32_t mask) { return 8 - __builtin_popcount(mask); };
    WordFormat format;
    format.RedShift = shift(red);
    format.GreenShift = shift(green);
    format.BlueShift = shift(blue);
    format.RedLoss = loss(red);
    format.GreenLoss = loss(green);
    format.BlueLoss = loss(blue);
    return format;
}

Rect PictureRect(int windowWidth, int windowHeight)
{
    const PicturePlace place = PlacePicture(windowWidth, windowHeight);
    return {place.Left, place.Top, place.Width, place.Height};
}

// Nearest scaling by pixel centres (picture_place.h).
Rect MapScaling(int windowWidth, int windowHeight)
{
    Map.Picture = PictureRect(windowWidth, windowHeight);
    std::fill(std::begin(Map.ColumnRepeat), std::end(Map.ColumnRepeat), 0);
    for (int x = 0; x < Map.Picture.w; ++x) {
        ++Map.ColumnRepeat[SourcePixelShown(x, Map.Picture.w, Width)];
    }
    Map.EvenRepeat = Map.Picture.w % Width == 0 ? Map.Picture.w / Width : 0;
    for (int y = 0; y <= Height; ++y) {
        Map.RowStart[y] = FirstPixelShowing(y, Map.Picture.h, Height);
    }
    return Map.Picture;
}

void DrawScaled(const Frame& frame, std::uint8_t* topLeft, int pitch, const WordFormat* format)
{
    if (frame.Depth == 8) {
        Scale<std::uint8_t>(frame, topLeft, pitch, FromIndex{PaletteWords(frame.Palette, format)});
    } else if (format == nullptr) {
        Scale<std::uint32_t>(frame, topLeft, pitch, FromXrgb{});
    } else {
        Scale<std::uint32_t>(frame, topLeft, pitch, FromXrgbConverted{format});
    }
}

void DrawScaledIndexes(const Frame& frame, std::uint8_t* topLeft, int pitch)
{
    Scale<std::uint8_t, std::uint8_t>(frame, topLeft, pitch, AsIndex{});
}

} // namespace native
