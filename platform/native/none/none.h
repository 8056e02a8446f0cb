// No display at all: the windows exist for their messages only, nothing is shown, no box waits for
// a user who cannot see it, and nothing ever comes from a window system.
#pragma once

#include "backend.h"

#include <memory>

namespace native::none {

std::unique_ptr<BackEnd> NoDisplay();

} // namespace native::none
