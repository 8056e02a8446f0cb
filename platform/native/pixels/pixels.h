// The frame's pixels on their way to the screen: where the picture goes on a screen of any size,
// the frame scaled into 32-bit memory of the window system's own format, or into 8-bit colour
// indexes, and the frame as 0x00RRGGBB words. No window system's header: every route and every
// back end draws with these.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace native {

// The one display mode, and the size of a palette.
constexpr int ModeWidth = 320;
constexpr int ModeHeight = 200;
constexpr int PaletteSize = 256;

// The screen's pixels as the program left them, to be put on the window.
struct Frame {
    const std::uint8_t* Pixels = nullptr; // ModeWidth x ModeHeight at Depth, rows Pitch bytes apart
    LONG Pitch = 0;
    int Depth = 0;
    const PALETTEENTRY* Palette = nullptr; // PaletteSize entries, at 8 bits
};

// A rectangle of screen pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A pixel format of 32-bit words other than 0x00RRGGBB: a primary's 8 bits shifted right by its
// loss, then left by its shift, and the bits set in every pixel (an alpha channel's, opaque).
struct WordFormat {
    int RedShift = 16;
    int GreenShift = 8;
    int BlueShift = 0;
    int RedLoss = 0;
    int GreenLoss = 0;
    int BlueLoss = 0;
    std::uint32_t Opaque = 0;

    std::uint32_t Word(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
    {
        return static_cast<std::uint32_t>(red >> RedLoss) << RedShift |
               static_cast<std::uint32_t>(green >> GreenLoss) << GreenShift |
               static_cast<std::uint32_t>(blue >> BlueLoss) << BlueShift | Opaque;
    }
    bool operator==(const WordFormat&) const = default;
};
// The format of words whose primaries have these masks, no alpha.
WordFormat WordFormatOfMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

// The largest 4:3 rectangle centred in a window of that size: the shape 320 x 200 had on a 4:3 monitor.
Rect PictureRect(int windowWidth, int windowHeight);
// Maps the scaling for a screen of that size; gives the picture's place on it.
Rect MapScaling(int windowWidth, int windowHeight);
// Writes the frame, scaled as mapped, into 32-bit memory from the picture's top left on, rows pitch
// bytes apart, in that pixel format (null: 0x00RRGGBB).
void DrawScaled(const Frame& frame, std::uint8_t* topLeft, int pitch, const WordFormat* format);
// The same for an 8-bit frame into 8-bit memory: the palette's indexes themselves.
void DrawScaledIndexes(const Frame& frame, std::uint8_t* topLeft, int pitch);

// The palette's colours as 0x00RRGGBB words, made anew only when the palette changed.
const std::uint32_t* XrgbPalette(const PALETTEENTRY* palette);
// The frame as 0x00RRGGBB words, ModeWidth to a row, rows targetPitch bytes apart.
void CopyAsXrgb(const Frame& frame, std::uint8_t* target, std::ptrdiff_t targetPitch);
// Whether every pixel of the frame is black (it stops at the first that is not: at once for a
// frame of the plasma).
bool Black(const Frame& frame);

} // namespace native
