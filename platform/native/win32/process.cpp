// The process: its entry, its module handle, its end, its clock, and the stock objects of the
// graphics calls.
#include "backends.h"
#include "clock.h"
#include "ending_signals.h"
#include "trace.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Handles to things that have no state here; only their identity matters.
struct Token {
    int Unused;
};
Token ProgramModule;
Token BlackBrush;

// The stand-in's containers and objects come from operator new. Where memory runs out (a limited
// address space), the program says so and ends, as it does where the window system fails it,
// rather than aborting with an uncaught std::bad_alloc.
[[noreturn]] void OutOfMemory() { native::WindowSystemLost("out of memory"); }

} // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    // The program is its only module.
    return lpModuleName == NULL ? reinterpret_cast<HMODULE>(&ProgramModule) : NULL;
}

void WINAPI ExitProcess(UINT uExitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    native::LeaveWindowSystem();
    std::exit(static_cast<int>(uExitCode));
}

// The monotonic clock itself, in nanoseconds: SDL's would load SDL where it is not started.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(native::NowNs());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    lpFrequency->QuadPart = 1'000'000'000;
    return TRUE;
}

// No timers here: the host's waits fall back on MsgWaitForMultipleObjects' own timeout, the only
// wait the stand-in has.
HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR) { return NULL; }

BOOL WINAPI SetWaitableTimer(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID, BOOL) { return FALSE; }

HGDIOBJ WINAPI GetStockObject(int i)
{
    // Painting is left to the window system, which clears new windows to black.
    return i == BLACK_BRUSH ? &BlackBrush : NULL;
}

int main()
{
    std::set_new_handler(OutOfMemory);
    native::RemoveSegmentsOnEndingSignals();
    WinMainCRTStartup();
    return 0; // not reached: the entry ends the process
}
