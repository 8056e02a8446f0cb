// An SDL pixel format of 32-bit words as the pixels' scaling takes it.
#pragma once

#include "pixels/pixels.h"

#include <SDL.h>

namespace native::sdl {

inline WordFormat WordFormatOf(const SDL_PixelFormat& format)
{
    WordFormat words;
    words.RedShift = format.Rshift;
    words.GreenShift = format.Gshift;
    words.BlueShift = format.Bshift;
    words.RedLoss = format.Rloss;
    words.GreenLoss = format.Gloss;
    words.BlueLoss = format.Bloss;
    words.Opaque = format.Amask;
    return words;
}

} // namespace native::sdl
