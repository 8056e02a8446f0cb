// The vertical blank: the driver's own where presenting waits for it, else a clock that keeps to
// the display's refresh rate (60 Hz when the display does not tell).
#include "sdl_platform.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace sdl_platform {

namespace {

std::int64_t PeriodNs = 1'000'000'000 / 60;
std::int64_t AnchorNs = -1; // the first refresh waited for; the others follow at whole periods
bool PresentedSinceWait = false;

std::int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntil(std::int64_t deadlineNs)
{
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace

void StartPacing(SDL_Window* window)
{
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    int refresh = 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        refresh = mode.refresh_rate;
    }
    if (refresh <= 0) {
        refresh = 60;
    }
    PeriodNs = 1'000'000'000 / refresh;
    AnchorNs = -1;
    PresentedSinceWait = false;
    Trace("refresh %d Hz", refresh);
}

void WaitForNextRefresh()
{
    ConfirmSync();
    if (PresentWaitsForBlank()) {
        // The last present returned as the refresh began; without one, present to wait for it.
        if (!PresentedSinceWait) {
            PresentAgain();
        }
        PresentedSinceWait = false;
        return;
    }
    const std::int64_t now = NowNs();
    if (AnchorNs < 0) {
        AnchorNs = now;
        return;
    }
    // A refresh already missed is gone, as on a real display: wait for the one after now.
    const std::int64_t next = AnchorNs + ((now - AnchorNs) / PeriodNs + 1) * PeriodNs;
    SleepUntil(next);
}

void NotePresented() { PresentedSinceWait = true; }

} // namespace sdl_platform
