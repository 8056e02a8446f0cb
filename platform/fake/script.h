// Scripted failures and events.
#pragma once

#include <cstdint>

#include "fake_platform.h"

namespace fake::detail {

// Counts one call of the step; the result the test scripted for this call, or DD_OK.
HRESULT Scripted(Step step);
void RunPeekEvents(std::int64_t call);
void RunFrameEvents(std::int64_t frame);

void ResetScript();

} // namespace fake::detail
