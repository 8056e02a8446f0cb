// A fresh process: every part of the fake back to its first state.
#include "fake_internal.h"

namespace fake {

void Reset()
{
    detail::ResetRecord();
    detail::ResetScript();
    detail::ResetNames();
    detail::ResetClock();
    detail::ResetKernel();
    detail::ResetWindows();
    detail::ResetDirectDraw();
}

} // namespace fake
