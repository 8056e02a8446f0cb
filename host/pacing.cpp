#include "pacing.h"

#include "display.h"

FramePacing Pacing;
LONGLONG TicksPerSecond;
LONGLONG RefreshTicks;
int FramesTimed;
LONGLONG LastBlank;
int TurnsOfARefresh;
LONGLONG FirstPacedFrame;
LONGLONG NextFrameDue;

// A rate outside these is no display's, and one the driver does not know is taken to be 60 Hz.
constexpr DWORD FewestHz = 24;
constexpr DWORD MostHz = 500;
constexpr DWORD UsualHz = 60;
// So many turns of a refresh in a row show that the frames are paced where they are shown.
constexpr int TurnsThatShowPacing = 3;

static LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

static void StartTiming()
{
    DWORD hz = 0;
    if (DirectDrawObject->GetMonitorFrequency(&hz) != DD_OK || hz < FewestHz || hz > MostHz) {
        hz = UsualHz;
    }
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart < LONGLONG{MostHz} * 4) {
        // Nothing to time the wait with: it is trusted, as it was before anything was timed, and
        // a refresh is counted in milliseconds.
        Pacing = DisplayPaces;
        frequency.QuadPart = 1000;
    }
    TicksPerSecond = frequency.QuadPart;
    RefreshTicks = TicksPerSecond / hz;
}

// The one place that waits for time: so many ticks, or until a message comes. The milliseconds
// are rounded up, so that the wait ends after the refresh rather than just before it.
static void Wait(LONGLONG ticks)
{
    const DWORD ms = static_cast<DWORD>((ticks * 1000 + TicksPerSecond - 1) / TicksPerSecond);
    MsgWaitForMultipleObjects(0, NULL, FALSE, ms, QS_ALLINPUT);
}

bool FrameIsDue()
{
    if (RefreshTicks == 0) {
        StartTiming();
    }
    if (Pacing != LoopPaces) {
        return true;
    }
    const LONGLONG now = Now();
    if (now - NextFrameDue >= RefreshTicks / 2) {
        // Half a refresh late or more: that refresh is missed and gone, as on a display. The frame
        // waits for the next one rather than catching up.
        NextFrameDue = FirstPacedFrame + ((now - FirstPacedFrame) / RefreshTicks + 1) * RefreshTicks;
    }
    if (now < NextFrameDue) {
        Wait(NextFrameDue - now);
        return false;
    }
    NextFrameDue += RefreshTicks;
    return true;
}

void WaitForRefresh()
{
    if (Pacing != TimingTheBlank) {
        WaitForBlank();
        return;
    }
    const LONGLONG before = Now();
    WaitForBlank();
    const LONGLONG after = Now();
    if (after - before >= RefreshTicks / 4) {
        // It waited: a wait that returns at once takes microseconds.
        Pacing = DisplayPaces;
    } else if (FramesTimed > 0) {
        if (after - LastBlank < RefreshTicks / 2) {
            // Back well within a refresh of the last frame's: nothing paces the frames.
            Pacing = LoopPaces;
            FirstPacedFrame = after;
            NextFrameDue = after + RefreshTicks;
        } else if (++TurnsOfARefresh == TurnsThatShowPacing) {
            Pacing = DisplayPaces;
        }
    }
    ++FramesTimed;
    LastBlank = after;
}

void WaitARefresh()
{
    if (RefreshTicks == 0) {
        StartTiming();
    }
    Wait(RefreshTicks);
}
