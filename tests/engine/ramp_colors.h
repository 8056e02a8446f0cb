#pragma once

#include <array>
#include <cstdint>

#include "tables.h"

// The red, green and blue of a ramp entry, whichever form the build stores it in.
inline std::array<int, 3> Components(const PaletteColor& color) { return {color.peRed, color.peGreen, color.peBlue}; }
inline std::array<int, 3> Components(std::uint32_t word)
{
    return {int(word >> 16 & 255), int(word >> 8 & 255), int(word & 255)};
}
