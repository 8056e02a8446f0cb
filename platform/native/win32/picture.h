// What the exclusive window shows: the primary surface's memory, put on the window through the
// presenting route.
#pragma once

#include <windows.h>

namespace native {

// The frame just unlocked.
void ShowPrimary();
// The exclusive window's picture once more, unless it is being drawn: the last frame, and black
// before the first one (the screen's memory would show in the palette's first colour).
void ShowStandingPicture(HWND hwnd);
// The picture the window system asked for since the last turn of the loop (an expose).
void ShowWantedPicture();

} // namespace native
