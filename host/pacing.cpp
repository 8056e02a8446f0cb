#include "pacing.h"

#include "display.h"

FramePacing Pacing;
LONGLONG TicksPerSecond;
LONGLONG RefreshTicks;
int FramesTimed;
LONGLONG LastBlank;
int TurnsOfARefresh;
LONGLONG NextFrameDue;
HANDLE RefreshTimer;

// A rate outside these is no display's, and one the driver does not know is taken to be 60 Hz.
constexpr DWORD FewestHz = 24;
constexpr DWORD MostHz = 500;
constexpr DWORD UsualHz = 60;
// So many turns of a refresh in a row show that the frames are paced where they are shown.
constexpr int TurnsThatShowPacing = 3;
// The unit of a waitable timer's due time.
constexpr LONGLONG TimerUnitsPerSecond = 10'000'000;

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
    RefreshTimer = CreateWaitableTimerA(NULL, FALSE, NULL);
}

// The one place that waits for time: so many ticks, or until a message comes; true if the time ran
// out first. A timer ends the wait rather than the wait's own timeout: Wine yields the processor
// after every wait that times out, and on a busy processor that yield alone can take a refresh,
// while a wait that a timer ends returns at once. The time is rounded up, so that the wait ends
// after the refresh rather than just before it; without a timer, to whole milliseconds.
static bool Wait(LONGLONG ticks)
{
    LARGE_INTEGER due;
    // Negative: counted from now.
    due.QuadPart = -((ticks * TimerUnitsPerSecond + TicksPerSecond - 1) / TicksPerSecond);
    if (RefreshTimer != NULL && SetWaitableTimer(RefreshTimer, &due, 0, NULL, NULL, FALSE)) {
        return MsgWaitForMultipleObjects(1, &RefreshTimer, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0;
    }
    const DWORD ms = static_cast<DWORD>((ticks * 1000 + TicksPerSecond - 1) / TicksPerSecond);
    return MsgWaitForMultipleObjects(0, NULL, FALSE, ms, QS_ALLINPUT) == WAIT_TIMEOUT;
}

bool FrameIsDue()
{
    if (RefreshTicks == 0) {
        StartTiming();
    }
    if (Pacing != LoopPaces) {
        return true;
    }
    LONGLONG now = Now();
    if (now < NextFrameDue) {
        if (!Wait(NextFrameDue - now)) {
            // A message came first; the rest of the wait follows once it is handled.
            return false;
        }
        now = Now();
    }
    // Due, and drawn now however late: a wake-up that always comes late costs smoothness, never the
    // picture. The next frame is due at the first refresh after this one's.
    const LONGLONG late = now > NextFrameDue ? now - NextFrameDue : 0;
    NextFrameDue += (late / RefreshTicks + 1) * RefreshTicks;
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
