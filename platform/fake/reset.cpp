/*
 * Returns the whole fake to its starting state by running each part's reset in turn.
 */
#include "reset.h"

#include "fake_platform.h"
#include "format.h"
#include "record.h"
#include "script.h"

namespace fake {

void Reset()
{
    detail::ResetRecord();
    detail::ResetScript();
    detail::ResetNames();
    detail::ResetKernel();
    detail::ResetWindows();
    detail::ResetDirectDraw();
}

} // namespace fake
