// The palette of the 8-bit program; palette.cpp is built into that program only.
#pragma once

#include <ddraw.h>

inline constexpr int PaletteSize = 256;

extern LPDIRECTDRAWPALETTE PrimaryPalette;
// The palette of a larger mode than 320 x 200: the ramp, but for a black entry 0.
extern PALETTEENTRY PaletteAroundPicture[PaletteSize];

// The colour ramp, already built, becomes the screen's palette.
void InstallPalette();
