// Pieces of the fake's trace, and the lines every frame of the main loop shows.
#pragma once

#include <ddraw.h>

#include <string>
#include <vector>

namespace host_test {

// The trace from the first line equal to first, on.
std::vector<std::string> TraceFrom(const std::string& first);
// The lines up to and including the first one equal to last; all of them if none is.
std::vector<std::string> Until(const std::vector<std::string>& lines, const std::string& last);
// The last count lines of the trace (fewer if there are fewer).
std::vector<std::string> TraceTail(std::size_t count);

// The lines of the frame-th frame (from 1): after the unlock of the one before (for the first, from
// the first look at the queue), up to its own.
std::vector<std::string> FrameLines(int frame);
std::ptrdiff_t CountOf(const std::vector<std::string>& lines, const std::string& line);

inline const std::string PeekNone = "PeekMessageA(NULL,0,0,0x1) -> none";
inline std::string Peeked(const std::string& msg) { return "PeekMessageA(NULL,0,0,0x1) -> " + msg; }
inline const std::string Focused = "GetFocus() -> hwnd1";
inline const std::string LockCall =
    "surface->Lock(NULL,{dwSize=" + std::to_string(sizeof(DDSURFACEDESC)) + ",dwFlags=0x8},0x1,NULL)";
inline const std::string WaitCall = "ddraw->WaitForVerticalBlank(0x1,NULL)";
inline const std::string UnlockCall = "surface->Unlock(top)";
inline const std::string ClockRead = "QueryPerformanceCounter(out)";
// The loop's own wait for a refresh, or for a message: on the timer, made due so many 100-ns units
// from now; or, where no timer could be had, for so many milliseconds.
inline const std::string TimerMade = "CreateWaitableTimerA(NULL,0,NULL)";
inline std::string TimerSet(long long units) { return "SetWaitableTimer(timer,-" + std::to_string(units) + ",0,NULL,NULL,0)"; }
inline const std::string TimerWait = "MsgWaitForMultipleObjects(1,timer,0,INFINITE,0xff)";
inline std::string PacingWait(int ms) { return "MsgWaitForMultipleObjects(0,NULL,0," + std::to_string(ms) + ",0xff)"; }
// A refresh of 60 Hz in the timer's units, as the host counts it in whole ticks of the fake's counter.
inline constexpr long long RefreshUnits60 = 166666;

} // namespace host_test
