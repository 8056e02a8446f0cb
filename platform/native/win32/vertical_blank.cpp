#include "win32/vertical_blank.h"

#include "clock.h"
#include "trace.h"

namespace native {

namespace {

std::int64_t PeriodNs = 1'000'000'000 / 60;
std::int64_t AnchorNs = -1; // the first refresh waited for; the others follow at whole periods

} // namespace

void StartRefreshClock(int refreshRate)
{
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    PeriodNs = 1'000'000'000 / refresh;
    AnchorNs = -1;
    // Tests and benchmarks parse this line: keep its form.
    Trace("refresh %d Hz", refresh);
}

bool AnchorRefreshClock()
{
    if (AnchorNs >= 0) {
        return false;
    }
    AnchorNs = NowNs();
    return true;
}

std::int64_t NextRefreshNs()
{
    const std::int64_t now = NowNs();
    return AnchorNs + ((now - AnchorNs) / PeriodNs + 1) * PeriodNs;
}

} // namespace native
