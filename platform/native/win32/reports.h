// What the window system reports to the Win32 face, as a back end reads it: the one sink of every
// back end's events. Nothing here presents: a picture asked for is drawn on the next turn of the
// loop (PeekMessageA).
#pragma once

#include <windows.h>

#include <cstdint>

namespace native {

// A key pressed, as the window system names it: where it is on the keyboard, by its USB HID usage
// (the numbering of SDL's scan codes; the kernel's codes map onto it), and the Latin letter the
// layout puts on it ('a' to 'z'), 0 if none.
struct PressedKey {
    int Usage = 0;
    char Letter = 0;
    std::uint8_t ScanCode = 0; // for the message's lParam
    bool Repeat = false;       // held down, the window system repeating it
};

// The keyboard page's usages of the keys that have virtual keys.
namespace usage {
constexpr int A = 4;
constexpr int Z = 29;
constexpr int Digit1 = 30;
constexpr int Digit9 = 38;
constexpr int Digit0 = 39;
constexpr int Return = 40;
constexpr int Escape = 41;
constexpr int Backspace = 42;
constexpr int Tab = 43;
constexpr int Space = 44;
constexpr int F1 = 58;
constexpr int F12 = 69;
constexpr int Right = 79;
constexpr int Left = 80;
constexpr int Down = 81;
constexpr int Up = 82;
constexpr int KeypadEnter = 88;
constexpr int LeftControl = 224;
constexpr int LeftShift = 225;
constexpr int RightControl = 228;
constexpr int RightShift = 229;
} // namespace usage

// The window system asks to close the window.
void ReportClose(HWND hwnd);
void ReportFocusGained(HWND hwnd);
void ReportFocusLost(HWND hwnd);
// A key went down in that window (NULL: the one that has the focus).
void ReportKeyDown(HWND hwnd, const PressedKey& key);
// What was on the window must be shown again.
void ReportExposed(HWND hwnd);
// The window has another size: the next picture repaints all of it.
void ReportResized(HWND hwnd);

} // namespace native
