// The clock of the display's refreshes, where nothing else tells when the vertical blank begins: it
// keeps to the display's refresh rate (60 Hz where the display does not tell).
#pragma once

#include <cstdint>

namespace native {

// For a mode on a display of that refresh rate, 0 where it does not tell.
void StartRefreshClock(int refreshRate);
// The first refresh waited for since the start is now, the others following it at whole periods;
// false where that one was already.
bool AnchorRefreshClock();
// When the next refresh begins. A refresh already missed is gone, as on a real display.
std::int64_t NextRefreshNs();

} // namespace native
