/*
 * Reads the monotonic clock as one nanosecond count and sleeps in ppoll until a deadline on that
 * count.
 */
#include "clock.h"

#include <cerrno>
#include <ctime>

namespace native {

std::int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int PollUntil(pollfd* descriptors, nfds_t count, std::int64_t deadlineNs)
{
    for (;;) {
        timespec left = {};
        const timespec* timeout = nullptr;
        if (deadlineNs != Forever) {
            // Worked out anew on each pass, so a signal's interruption does not lengthen the wait.
            const std::int64_t ns = deadlineNs - NowNs();
            if (ns <= 0 && count == 0) {
                return 0;
            }
            // A passed deadline still polls the descriptors once, with zero timeout; 1.5 s left
            // splits into 1 and 500,000,000.
            left.tv_sec = static_cast<time_t>(ns > 0 ? ns / 1'000'000'000 : 0);
            left.tv_nsec = static_cast<long>(ns > 0 ? ns % 1'000'000'000 : 0);
            timeout = &left;
        }
        const int ready = ppoll(descriptors, count, timeout, nullptr);
        if (ready >= 0 || errno != EINTR) {
            // A failure other than EINTR also returns 0, just like a timeout.
            return ready < 0 ? 0 : ready;
        }
    }
}

} // namespace native
