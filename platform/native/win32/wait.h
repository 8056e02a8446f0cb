// The face's one call for waiting, which ends in the back end's one wait: WaitMessage and
// MsgWaitForMultipleObjects for a message, WaitForVerticalBlank for the next refresh.
#pragma once

#include <cstdint>

namespace native {

// Until a message comes that was not there at the last look at the queue, or the deadline (of the
// monotonic clock, Forever for none); at once where one is waiting. True where one came.
bool WaitForMessage(std::int64_t deadlineNs);
// Until the display's next vertical blank begins, as well as the route and the back end can tell.
void WaitForBlank();

} // namespace native
