// The primary surface, which lends out the memory of the mode and shows it when it is handed back,
// and the palette through which 8-bit surfaces show their indexes.
#pragma once

#include <ddraw.h>

namespace native {

LPDIRECTDRAWSURFACE CreatePrimarySurface();
LPDIRECTDRAWPALETTE CreatePaletteObject(const PALETTEENTRY* entries);

} // namespace native
