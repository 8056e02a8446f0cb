// The monotonic clock, and the one call through which every back end sleeps: until a deadline of
// that clock, or until one of the descriptors has something to read. Not SDL's clock, which would
// load SDL where it is not started.
#pragma once

#include <cstdint>
#include <limits>
#include <poll.h>

namespace native {

constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

std::int64_t NowNs();
inline std::int64_t NowMs() { return NowNs() / 1'000'000; }
// A deadline that many milliseconds from now.
inline std::int64_t AfterMs(std::int64_t ms) { return NowNs() + ms * 1'000'000; }

// Returns once a descriptor is ready (their count) or the deadline has passed (0; Forever: never).
// Without descriptors it sleeps until the deadline, a signal's interruption included.
int PollUntil(pollfd* descriptors, nfds_t count, std::int64_t deadlineNs);

} // namespace native
