// Built into the 8-bit program only.
#include <cstddef>

#include "display.h"
#include "main_window.h"
#include "tables.h"

static_assert(BitsPerPixel == 8, "only the 8-bit program shows its pixels through a palette");
static_assert(sizeof(PaletteColor) == sizeof(PALETTEENTRY) && offsetof(PaletteColor, peRed) == offsetof(PALETTEENTRY, peRed) &&
                  offsetof(PaletteColor, peGreen) == offsetof(PALETTEENTRY, peGreen) &&
                  offsetof(PaletteColor, peBlue) == offsetof(PALETTEENTRY, peBlue) &&
                  offsetof(PaletteColor, peFlags) == offsetof(PALETTEENTRY, peFlags),
              "the ramp is handed to the palette as it is");

LPDIRECTDRAWPALETTE PrimaryPalette;

void InstallPalette()
{
    if (DirectDrawObject->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, reinterpret_cast<LPPALETTEENTRY>(ColorRamp),
                                        &PrimaryPalette, NULL) != DD_OK) {
        FatalError("Couldn't create palette");
    }
    if (PrimarySurface->SetPalette(PrimaryPalette) != DD_OK) {
        FatalError("Couldn't set palette");
    }
}
