// What the files of the fake share among themselves; tests see only fake_platform.h. Each section
// names the file that defines it. File-scope state and members are capitalised, as in the SDL
// stand-in and the host.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace fake::detail {

// --- The trace, the violations and the call budget (fake_record.cpp) ----------------------------

// Counts one call of the program and throws Runaway past the budget; true while recording, so
// that a call builds its line only when it is kept.
bool Call(const char* function);
bool Recording();
void Record(std::string line);
// A scripted event, shown in brackets where it happened.
void Marker(const std::string& event);
void Violation(std::string what);
// Records `name`->Release() and drops one of its references; releasing more than was held is a
// violation. Returns the references left.
ULONG Released(const std::string& name, ULONG& references);

void ResetRecord();

// --- How arguments are written in the trace (fake_format.cpp) -----------------------------------

// "0" or "0x1b": flags, wParam and lParam.
std::string Hex(std::uint64_t value);
// A string argument in double quotes, or NULL.
std::string Quoted(LPCSTR text);
// "out" for an out-pointer that was given, NULL for one that was not.
std::string Out(const void* pointer);
// A handle or object by the name it was given when it was handed out, NULL, or its address.
std::string Name(const void* handle);
void GiveName(const void* handle, std::string name);
// WM_DESTROY and the other messages by name, the rest in hex.
std::string MessageName(UINT message);
// hwnd1,WM_KEYDOWN,0x1b,0: the arguments of a window procedure.
std::string Arguments(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// {hwnd1,WM_KEYDOWN,0x1b,0}
std::string Describe(const MSG& msg);

void ResetNames();

// --- Scripted failures and events (fake_script.cpp) ---------------------------------------------

// Counts one call of the step; the result the test scripted for this call, or DD_OK.
HRESULT Scripted(Step step);
void RunPeekEvents(std::int64_t call);
void RunFrameEvents(std::int64_t frame);
void RunModeSetEvents(std::int64_t call);

void ResetScript();

// --- The clock and the display's refresh (fake_clock.cpp) ---------------------------------------

void Advance(std::int64_t ticks);
// To the beginning of the next refresh, never the one that begins now.
void AdvanceToNextRefresh();
Display CurrentDisplay();
int ReportedRefreshRate();
// Keeps the clock's reading for a frame just unlocked.
void NoteFrameTime();
// How late a wait that time ends returns.
std::int64_t WakeUpLateness();
// The timer handed out by CreateWaitableTimerA (fake_kernel.cpp), and when it is due; -1 if not set.
HANDLE Timer();
std::int64_t TimerDue();
void DisarmTimer();

void ResetClock();

// --- The process and the stock objects (fake_kernel.cpp) ----------------------------------------

void ResetKernel();

// --- Windows and the message queue (fake_windows.cpp) -------------------------------------------

// What the DirectDraw part asks of the window part without going through a recorded call.
bool WindowExists(HWND hwnd);

void ResetWindows();

// --- The DirectDraw objects (fake_surface.cpp; the palette and the DirectDraw object in
// fake_ddraw.cpp) ---------------------------------------------------------------------------------

class Palette final : public IDirectDrawPalette {
public:
    Palette(std::string name, const PALETTEENTRY* entries);
    ULONG STDMETHODCALLTYPE Release() override;

    std::vector<PALETTEENTRY> Entries;

private:
    std::string TraceName;
    ULONG References = 1;
};

// A surface, the primary one or one of the program's own, and the display mode it was made in. Its
// rows lie farther apart than their pixels need, with a spare row above and below, all filled with
// a sentinel so that a write with the wrong pitch or past a row shows.
class Surface final : public IDirectDrawSurface {
public:
    Surface(std::string name, DWORD width, DWORD height, bool primary);

    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags,
                                   HANDLE hEvent) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID lpSurfaceData) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override;
    HRESULT STDMETHODCALLTYPE Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpDDSrcSurface, LPRECT lpSrcRect,
                                  DWORD dwFlags, LPDDBLTFX lpDDBltFx) override;

    void Lose(int times);
    bool IsPrimary() const { return Primary; }
    bool Alive() const { return References > 0; }
    bool IsLocked() const { return Locked; }
    // No pixel changed since the lock: nothing was drawn yet.
    bool Undrawn() const;
    // The visible pixels, rows packed.
    std::vector<std::uint8_t> Pixels() const;
    bool MarginsIntact() const;
    LPDIRECTDRAWPALETTE AttachedPalette() const { return Attached; }

private:
    unsigned char* Top() { return Memory.data() + Pitch; }
    const unsigned char* Top() const { return Memory.data() + Pitch; }
    // Fills the pixels with a stale pattern, while recording: their contents are undefined after
    // a lock or a restore.
    void Scribble();
    void CheckAlive(const char* method);

    std::string TraceName;
    bool Primary;
    DisplayMode MadeIn;
    DWORD Width;
    DWORD Height;
    std::size_t BytesPerPixel;
    std::size_t RowBytes;
    LONG Pitch;
    std::vector<unsigned char> Memory;
    ULONG References = 1;
    bool Locked = false;
    bool Lost = false;
    int LossesLeft = 0;
    LPDIRECTDRAWPALETTE Attached = NULL;
};

// The display mode now, and the modes listed (fake_ddraw.cpp).
DisplayMode ModeNow();
bool SameMode(const DisplayMode& a, const DisplayMode& b);

void ResetFrames();
void ResetDirectDraw();

} // namespace fake::detail
