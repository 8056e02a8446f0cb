// Each part of the fake back to the state of a fresh process.
#pragma once

namespace fake::detail {

void ResetKernel();
void ResetWindows();
void ResetDirectDraw();

} // namespace fake::detail
