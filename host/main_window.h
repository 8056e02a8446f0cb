#pragma once

#include <windows.h>

// The window class name, the window caption and the caption of every error box.
inline constexpr char Title[] = "Velmora";

// A failed step ends the program with this code, so that it cannot pass for a normal end.
inline constexpr UINT FatalExitCode = 1;

extern WNDCLASSEXA WindowClass;
// The one window; never cleared, also not after it is destroyed.
extern HWND MainWindow;

// Registers the class and creates the 320 x 200 popup window (not yet shown), focuses it and
// hides the cursor for good.
void CreateMainWindow(HINSTANCE hInstance);
// Esc and the window's destruction ask the main loop to quit; activated while minimized, the
// window restores itself; a change of the display mode is noted for the display.
LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Destroys the window unless a close request has already done so.
void DestroyMainWindow();
// Shows the message in a box owned by the window, then ends the process with FatalExitCode.
[[noreturn]] void FatalError(LPCSTR text);
