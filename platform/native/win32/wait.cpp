#include "win32/wait.h"

#include "backends.h"
#include "clock.h"
#include "win32/queue.h"
#include "win32/vertical_blank.h"

namespace native {

namespace {

// How long the display's word that it wants the next picture is waited for: two refreshes at 60 Hz.
// A compositor that shows the window not at all (hidden, on no output) sends nothing: then the clock
// paces.
constexpr std::int64_t AnswerWaitMs = 34;

} // namespace

bool WaitForMessage(std::int64_t deadlineNs)
{
    if (MessageWaiting()) {
        return true;
    }
    return WindowSystem().Wait({deadlineNs, true});
}

void WaitForBlank()
{
    // The first frame follows the window's first picture (black) at once, so that a compositor may
    // show it in the same repaint.
    if (AnchorRefreshClock() || BlankReachedByPresenting()) {
        return;
    }
    if (Presenter* presenter = PresenterAwaitingDisplay()) {
        if (presenter->AwaitDisplay(AfterMs(AnswerWaitMs))) {
            return;
        }
        presenter->ForgetDisplay();
    }
    WindowSystem().Wait({NextRefreshNs()});
}

} // namespace native
