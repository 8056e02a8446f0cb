/*
 * Holds posted messages in order, and the quit request apart from them as a flag with its exit
 * code. PeekQueue makes the WM_QUIT message only when the deque is empty, so messages posted after
 * PostQuitMessage still come before it.
 */
#include "win32/queue.h"

#include "clock.h"
#include "trace.h"

#include <deque>

namespace native {

namespace {

std::deque<MSG> Queue;
bool QuitPosted = false;
int QuitCode = 0;

MSG Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The cast keeps the low 32 bits, so the time wraps after about 49.7 days.
    msg.time = static_cast<DWORD>(NowMs());
    return msg;
}

} // namespace

void PostWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        // Tests parse this line: keep its form.
        Trace("key 0x%02x", static_cast<unsigned>(wParam));
    }
    Queue.push_back(Message(hwnd, message, wParam, lParam));
}

bool MessageWaiting() { return !Queue.empty() || QuitPosted; }

bool QuitPending() { return QuitPosted; }

bool PeekQueue(MSG& message, bool remove)
{
    if (!Queue.empty()) {
        message = Queue.front();
        if (remove) {
            Queue.pop_front();
        }
        return true;
    }
    // The quit request comes once the queue is empty.
    if (QuitPosted) {
        message = Message(NULL, WM_QUIT, static_cast<WPARAM>(QuitCode), 0);
        if (remove) {
            QuitPosted = false;
        }
        return true;
    }
    return false;
}

} // namespace native

void WINAPI PostQuitMessage(int nExitCode)
{
    // A second call before WM_QUIT is taken only replaces the exit code: one WM_QUIT comes, not
    // two.
    native::QuitPosted = true;
    native::QuitCode = nExitCode;
}
