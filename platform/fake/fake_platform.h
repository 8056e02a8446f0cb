// A scriptable, recording stand-in for the Windows and DirectDraw calls of <windows.h> and
// <ddraw.h>, for tests of the host. Linking plasma_platform_fake gives every declared function;
// this header is how a test scripts them and reads what happened.
//
// Each call is recorded in order as one line of text, arguments as passed:
//     SetFocus(hwnd1)                      handles by name: hwnd1, hinst, black_brush, NULL
//     ddraw->SetDisplayMode(320,200,8)     methods on the object named before the arrow
//     ddraw->SetCooperativeLevel(hwnd1,0x11)   flags, wParam and lParam in hex, 0 as 0
//     GetFocus() -> hwnd1                  queries also show what they returned
//     wndproc(hwnd1,WM_DESTROY,0,0)        a window procedure called by the platform
//     [focus away]                         a scripted event, at the point it happened
//
//
// Nothing here sleeps: time is a counter of performance-counter ticks (TicksPerSecond a second)
// that only the waits move on, and the scripted stalls. The default display refreshes at 60 Hz,
// from tick 0, and its vertical-blank wait waits for the next refresh.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// ExitProcess throws this. Only the fake and the tests know it, so nothing in the program can
// catch it and the unwinding reaches the test as the end of the process.
struct ProcessExit {
    UINT Code;
};

// Thrown once the program has made more calls than the budget allows: a loop that never ends.
struct Runaway {
    std::string LastCall;
};

// The steps whose results the host tests, each of which a test can make fail.
enum class Step {
    DirectDrawCreate,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    CreatePalette,
    SetPalette,
    Lock,
    RestoreDisplayMode,
    DestroyWindow,
    Restore,
    GetMonitorFrequency,
    // Its failure gives NULL: no timer to be had.
    CreateWaitableTimer,
};

inline constexpr std::int64_t TicksPerSecond = 10'000'000;

// How the display keeps the frames to its refresh.
enum class Display {
    // WaitForVerticalBlank returns when the next refresh begins.
    WaitsForBlank,
    // WaitForVerticalBlank returns DD_OK at once, and nothing else waits (Wine's DirectDraw).
    ReturnsAtOnce,
    // WaitForVerticalBlank returns at once, but Unlock returns when the next refresh begins, as
    // where showing a frame waits for the refresh.
    ShowsAtRefresh,
};

// A fresh process: no class, window, message, focus, DirectDraw object, script or record.
void Reset();

// --- Options ---

// Off: nothing is recorded or kept and the surface is not scribbled on, for runs of millions of
// frames. Calls and frames are still counted. On after Reset.
void SetRecording(bool on);
// The most calls the program may make before Runaway is thrown; 100000 after Reset.
void SetCallBudget(std::int64_t calls);
// Display::WaitsForBlank after Reset.
void UseDisplay(Display display);
// The display refreshes hz times a second (60 after Reset) and GetMonitorFrequency reports
// reportedHz, which a driver that does not know gives as 0.
void SetRefreshRate(int hz, int reportedHz);
// The clock's tick when the process starts; 0 (a refresh begins) after Reset.
void StartClockAt(std::int64_t tick);
// Every wait that time ends (a timer that is due, a timeout) returns so many ticks late, as on a
// busy processor; 0 after Reset.
void WakeUpsLate(std::int64_t ticks);

struct DisplayMode {
    DWORD Width;
    DWORD Height;
    DWORD BitsPerPixel;
};
// The modes the display lists and accepts; after Reset 320 x 200, 640 x 400, 640 x 480 and
// 800 x 600, each at 8, 16 and 32 bits, listed in that order. The desktop's own is 640 x 480 at 32.
void ListModes(std::vector<DisplayMode> modes);

// --- Script ---

// The call-th call (from 1) of the step returns result instead of doing its work; DestroyWindow
// returns FALSE and leaves the window alone.
void Fail(Step step, HRESULT result = DDERR_GENERIC, int call = 1);
// Runs the action as the call-th PeekMessageA (from 1) begins, before it looks at the queue.
void AtPeek(int call, std::function<void()> action);
// Calls of PeekMessageA so far, for an action that schedules one at a later call.
std::int64_t Peeks();
// Runs the action right after the frame-th frame (from 1) has been unlocked.
void AfterFrame(int frame, std::function<void()> action);
// Runs the action right after the call-th SetDisplayMode (from 1) has set its mode.
void AfterModeSet(int call, std::function<void()> action);

// Events, to be run from the script or directly.
// Posts a message to the first window created.
void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts WM_QUIT with the code, in order with the other posted messages.
void PostQuit(int code);
// Another program takes the focus: GetFocus returns NULL until FocusBack.
void FocusAway();
// The window that had the focus before FocusAway has it again.
void FocusBack();
// The first window is minimized (as Wine's DirectDraw does when another program takes the focus):
// IsIconic is TRUE until ShowWindow restores or shows it.
void Minimize();
// The first window is activated (or, inactive, deactivated): WM_ACTIVATE is posted to it with the
// state in the low word and, as Windows gives it, whether the window is minimized in the high
// word. Activated, it has the focus, minimized or not.
void Activate(WORD state);
// The program is held up for so many ticks now, as by a busy machine.
void Stall(std::int64_t ticks);
// The primary surface is lost now, and again right after each of the next times - 1 restores:
// Lock reports DDERR_SURFACELOST times in a row if each is followed by Restore.
void LoseSurface(int times);
// Another program sets the display mode, listed or not: every surface is lost, Restore answers
// DDERR_WRONGMODE until the mode is again the one the surface was made in, and, if announced,
// WM_DISPLAYCHANGE is posted to the first window. The program's own mode changes are not announced.
void TakeMode(DisplayMode mode, bool announced = true);

// --- What happened ---

const std::vector<std::string>& Trace();
void ClearTrace();
// Calls that broke a contract of the headers (for instance a second Lock, an Unlock of another
// pointer, a call on a released object); empty for a well-behaved program.
const std::vector<std::string>& Violations();

struct MessageBoxCall {
    HWND Owner;
    std::string Text;
    std::string Caption;
    UINT Type;
    // A quit message was pending, so the box closed at once; the quit message stays pending.
    bool EndedByQuit;
};
const std::vector<MessageBoxCall>& MessageBoxes();

// A copy of the record registered under the name, or nullptr.
const WNDCLASSEXA* RegisteredClass(const std::string& name);
HINSTANCE ModuleHandle();
HGDIOBJ StockObject(int i);
// The cursor's show count: negative while hidden.
int CursorCount();

// Frames unlocked on the primary surface.
std::int64_t FramesDrawn();
// Calls of WaitForVerticalBlank.
std::int64_t VerticalBlanks();
// The clock now, in ticks.
std::int64_t Now();
// The clock at each frame's unlock, for the first 100000 frames.
const std::vector<std::int64_t>& FrameTimes();
// The first 64 frames shown (a primary surface unlocked, or a surface blitted onto it), each the
// primary surface's visible width x height pixels, rows packed without padding.
const std::vector<std::vector<std::uint8_t>>& KeptFrames();
// The primary surface's pixels as they are now, rows packed; empty if there was none.
std::vector<std::uint8_t> PrimaryPixels();
// The display mode now.
DisplayMode CurrentMode();
// True while nothing was written to any surface outside its pixels: not between rows past the
// last pixel, nor in the row before the first one or after the last one.
bool MarginsIntact();
// The entries of the palette attached to the primary surface; empty if none is.
std::vector<PALETTEENTRY> AttachedPalette();

} // namespace fake
