#pragma once

#include <cstdint>
#include <type_traits>

// The build fixes the colour depth of a deliverable: 8 (palette indexes) or 32 (0x00RRGGBB words).
#ifndef PLASMA_BITS_PER_PIXEL
#error "PLASMA_BITS_PER_PIXEL must be defined by the build (8 or 32)"
#endif

inline constexpr int BitsPerPixel = PLASMA_BITS_PER_PIXEL;
static_assert(BitsPerPixel == 8 || BitsPerPixel == 32, "the programs run at 8 or 32 bits per pixel");

// The display mode, the frame and the window all have this size.
inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;

// One pixel as it is stored in screen memory: a palette index or a 0x00RRGGBB word.
using Pixel = std::conditional_t<BitsPerPixel == 8, std::uint8_t, std::uint32_t>;
