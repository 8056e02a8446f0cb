#pragma once

#include <cstddef>
#include <cstdint>

// Turns 0x00RRGGBB words, as the 32-bit engine stores them, into the bytes R, G, B, 255 that a
// canvas takes, in place. Byte for byte, so the result is the same on any little-endian machine.
void ToRgba(std::uint32_t* pixels, std::size_t count);
