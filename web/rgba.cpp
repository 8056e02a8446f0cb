#include "rgba.h"

void ToRgba(std::uint32_t* pixels, std::size_t count)
{
    // Shifted up, the word holds R, G, B from the top byte down; swapped, it holds them from the
    // bottom byte up, which is memory order on a little-endian machine. A plain loop, so that the
    // compiler makes it a vector shift, shuffle and or, four pixels at a time (-msimd128 in the
    // module, SSE natively).
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = __builtin_bswap32(pixels[i] << 8) | 0xFF000000u;
    }
}
