// The clock, the display's refresh, and the kernel's performance counter that reads the clock.
#include <windows.h>

#include "fake_internal.h"

namespace fake {
namespace {

constexpr std::size_t FrameTimesKept = 100000;

std::int64_t Clock;
int RefreshHz;
int ReportedHz;
std::int64_t Lateness;
Display TheDisplay;
std::vector<std::int64_t> Times;

// When refresh k begins: refreshes begin at tick 0 and then every TicksPerSecond / RefreshHz ticks,
// counted without rounding drift.
std::int64_t RefreshBegins(std::int64_t k) { return k * TicksPerSecond / RefreshHz; }

} // namespace

namespace detail {

void Advance(std::int64_t ticks) { Clock += ticks; }

void AdvanceToNextRefresh()
{
    // One that begins now has begun: the next one is waited for.
    std::int64_t k = Clock * RefreshHz / TicksPerSecond;
    while (RefreshBegins(k) <= Clock) {
        ++k;
    }
    Clock = RefreshBegins(k);
}

Display CurrentDisplay() { return TheDisplay; }
std::int64_t WakeUpLateness() { return Lateness; }
int ReportedRefreshRate() { return ReportedHz; }

void NoteFrameTime()
{
    if (Recording() && Times.size() < FrameTimesKept) {
        Times.push_back(Clock);
    }
}

void ResetClock()
{
    Clock = 0;
    RefreshHz = 60;
    ReportedHz = 60;
    Lateness = 0;
    TheDisplay = Display::WaitsForBlank;
    Times.clear();
}

} // namespace detail

void UseDisplay(Display display) { TheDisplay = display; }

void SetRefreshRate(int hz, int reportedHz)
{
    RefreshHz = hz;
    ReportedHz = reportedHz;
}

void StartClockAt(std::int64_t tick) { Clock = tick; }

void WakeUpsLate(std::int64_t ticks) { Lateness = ticks; }

void Stall(std::int64_t ticks)
{
    detail::Marker("stall " + std::to_string(ticks) + " ticks");
    Clock += ticks;
}

std::int64_t Now() { return Clock; }
const std::vector<std::int64_t>& FrameTimes() { return Times; }

} // namespace fake

using namespace fake::detail;

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (Call("QueryPerformanceCounter")) {
        Record(std::string("QueryPerformanceCounter(") + Out(lpPerformanceCount) + ")");
    }
    if (lpPerformanceCount == NULL) {
        return FALSE;
    }
    lpPerformanceCount->QuadPart = fake::Now();
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (Call("QueryPerformanceFrequency")) {
        Record(std::string("QueryPerformanceFrequency(") + Out(lpFrequency) + ")");
    }
    if (lpFrequency == NULL) {
        return FALSE;
    }
    lpFrequency->QuadPart = fake::TicksPerSecond;
    return TRUE;
}
