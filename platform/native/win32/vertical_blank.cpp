// The vertical blank: the driver's own where presenting waits for it, else a clock that keeps to
// the display's refresh rate (60 Hz when the display does not tell).
#include "stand_in.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace sdl_platform {

std::int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

namespace {

std::int64_t PeriodNs = 1'000'000'000 / 60;
std::int64_t AnchorNs = -1; // the first refresh waited for; the others follow at whole periods

void SleepUntil(std::int64_t deadlineNs)
{
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace

int RefreshRate(SDL_Window* window)
{
    if (window == nullptr) {
        return ToplevelRefreshRate();
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    return SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                                    : 0;
}

void StartPacing(SDL_Window* window)
{
    int refresh = RefreshRate(window);
    if (refresh <= 0) {
        refresh = 60;
    }
    PeriodNs = 1'000'000'000 / refresh;
    AnchorNs = -1;
    // Tests and benchmarks parse this line: keep its form.
    Trace("refresh %d Hz", refresh);
}

void WaitForNextRefresh()
{
    if (WaitedForBlankByPresenting()) {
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

} // namespace sdl_platform
