// The process and its module, and the stock graphics objects.
#include <windows.h>

#include <cstdint>

#include "fake_internal.h"

namespace fake {
namespace {

// Any distinct values do: handles are only ever compared and passed back.
const HINSTANCE Module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
constexpr std::uintptr_t StockBase = 0x8000;
const HANDLE TheTimer = reinterpret_cast<HANDLE>(std::uintptr_t{0x7000});
// A waitable timer's unit: 100 nanoseconds.
constexpr std::int64_t TimerUnitsPerSecond = 10'000'000;

bool TimerMade;
std::int64_t Due;

} // namespace

HINSTANCE ModuleHandle() { return Module; }
HGDIOBJ StockObject(int i) { return reinterpret_cast<HGDIOBJ>(StockBase + static_cast<std::uintptr_t>(i)); }

namespace detail {

void ResetKernel()
{
    GiveName(Module, "hinst");
    GiveName(StockObject(BLACK_BRUSH), "black_brush");
    GiveName(TheTimer, "timer");
    TimerMade = false;
    Due = -1;
}

HANDLE Timer() { return TimerMade ? TheTimer : NULL; }
std::int64_t TimerDue() { return Due; }
void DisarmTimer() { Due = -1; }

} // namespace detail
} // namespace fake

using namespace fake;
using namespace fake::detail;

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (Call("GetModuleHandleA")) {
        Record("GetModuleHandleA(" + Quoted(lpModuleName) + ")");
    }
    // Only the program's own module is known here.
    return lpModuleName == NULL ? fake::ModuleHandle() : NULL;
}

void WINAPI ExitProcess(UINT uExitCode)
{
    Call("ExitProcess");
    Record("ExitProcess(" + std::to_string(uExitCode) + ")");
    throw fake::ProcessExit{uExitCode};
}

HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES lpTimerAttributes, BOOL bManualReset, LPCSTR lpTimerName)
{
    if (Call("CreateWaitableTimerA")) {
        Record("CreateWaitableTimerA(" + Name(lpTimerAttributes) + "," + std::to_string(bManualReset) + "," +
               Quoted(lpTimerName) + ")");
    }
    if (Scripted(fake::Step::CreateWaitableTimer) != DD_OK) {
        return NULL;
    }
    // One timer that ends one wait each time it is due is all that is known here.
    if (lpTimerAttributes != NULL || bManualReset || lpTimerName != NULL || TimerMade) {
        Violation("CreateWaitableTimerA makes one unnamed timer that resets itself here");
        return NULL;
    }
    TimerMade = true;
    return TheTimer;
}

BOOL WINAPI SetWaitableTimer(HANDLE hTimer, const LARGE_INTEGER* lpDueTime, LONG lPeriod,
                             PTIMERAPCROUTINE pfnCompletionRoutine, LPVOID lpArgToCompletionRoutine, BOOL fResume)
{
    if (Call("SetWaitableTimer")) {
        Record("SetWaitableTimer(" + Name(hTimer) + "," +
               (lpDueTime != NULL ? std::to_string(lpDueTime->QuadPart) : std::string("NULL")) + "," +
               std::to_string(lPeriod) + "," + Name(reinterpret_cast<const void*>(pfnCompletionRoutine)) + "," +
               Name(lpArgToCompletionRoutine) + "," + std::to_string(fResume) + ")");
    }
    // Due once, counted from now, with nothing to call: what the host asks.
    if (hTimer != Timer() || lpDueTime == NULL || lpDueTime->QuadPart >= 0 || lPeriod != 0 ||
        pfnCompletionRoutine != NULL || lpArgToCompletionRoutine != NULL || fResume) {
        Violation("SetWaitableTimer makes the timer due once, counted from now, here");
        return FALSE;
    }
    // Rounded up to whole ticks, so that it is never due early.
    Due = fake::Now() + (-lpDueTime->QuadPart * fake::TicksPerSecond + TimerUnitsPerSecond - 1) / TimerUnitsPerSecond;
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (Call("GetStockObject")) {
        Record("GetStockObject(" + std::to_string(i) + ")");
    }
    return fake::StockObject(i);
}
