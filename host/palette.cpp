// Built into the 8-bit program only.
#include <cstddef>

#include "palette.h"

#include "display.h"
#include "tables.h"

// Makes a DirectDraw palette from the colour ramp and attaches it to the primary surface, so
// OpenDisplay and BuildTables must both have run before InstallPalette.
static_assert(BitsPerPixel == 8, "only the 8-bit program shows its pixels through a palette");
// InstallPalette casts ColorRamp to PALETTEENTRY pointers without converting anything, which gives
// the right colours only while size and field offsets agree.
static_assert(sizeof(PaletteColor) == sizeof(PALETTEENTRY) && offsetof(PaletteColor, peRed) == offsetof(PALETTEENTRY, peRed) &&
                  offsetof(PaletteColor, peGreen) == offsetof(PALETTEENTRY, peGreen) &&
                  offsetof(PaletteColor, peBlue) == offsetof(PALETTEENTRY, peBlue) &&
                  offsetof(PaletteColor, peFlags) == offsetof(PALETTEENTRY, peFlags),
              "the ramp is handed to the palette as it is");

LPDIRECTDRAWPALETTE PrimaryPalette;

void InstallPalette()
{
    Check(DirectDrawObject->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, reinterpret_cast<LPPALETTEENTRY>(ColorRamp),
                                          &PrimaryPalette, NULL),
          "Couldn't create palette");
    Check(PrimarySurface->SetPalette(PrimaryPalette), "Couldn't set palette");
}
