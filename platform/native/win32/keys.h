#pragma once

#include "win32/reports.h"

namespace native {

// The virtual-key code of a key, 0 for keys that have none.
WPARAM VirtualKeyOf(const PressedKey& key);

} // namespace native
