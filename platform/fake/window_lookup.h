// What the DirectDraw part asks of the window part without going through a recorded call.
#pragma once

#include <windows.h>

namespace fake::detail {

bool WindowExists(HWND hwnd);

} // namespace fake::detail
