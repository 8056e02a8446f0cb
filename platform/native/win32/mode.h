// The display mode on the exclusive window, and how it answers to what happens to that window.
#pragma once

#include <windows.h>

namespace native {

// The desktop's mode back: the route closed, the window no longer covering the screen, the memory of
// the mode gone with it.
void GiveModeBack();
// The window is on the screen: a picture at once (some compositors show, and give the focus to,
// only a window that has drawn something, and the frames wait for the focus), and the route is
// kept or another taken, as the route finds once it can be seen.
void OnShown(HWND hwnd);
// The window goes away: its mode is given back first.
void OnWindowDestroyed(HWND hwnd);

} // namespace native
