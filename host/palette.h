// The palette of the 8-bit program; palette.cpp is built into that program only.
#pragma once

#include <ddraw.h>

extern LPDIRECTDRAWPALETTE PrimaryPalette;

// The colour ramp, already built, becomes the screen's palette.
void InstallPalette();
