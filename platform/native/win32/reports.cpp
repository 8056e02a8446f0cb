// The window system's reports, turned into messages and the face's state: focus and keys written
// once for every back end.
#include "win32/reports.h"

#include "trace.h"
#include "win32/face.h"
#include "win32/keys.h"
#include "win32/queue.h"

namespace native {

void ReportClose(HWND hwnd) { PostWindowMessage(hwnd, WM_CLOSE, 0, 0); }

void ReportFocusGained(HWND hwnd)
{
    FocusWindow = hwnd;
    FocusDropped = false;
}

void ReportFocusLost(HWND hwnd)
{
    if (FocusWindow == hwnd) {
        FocusWindow = NULL;
    }
    // Another window has the screen now: what the primary surface held is gone.
    if (hwnd == TheDirectDraw.Exclusive && TheDirectDraw.Primary != nullptr && !TheDirectDraw.Lost) {
        TheDirectDraw.Lost = true;
        // Tests and benchmarks parse this line: keep its form.
        Trace("surface lost after frame %llu", static_cast<unsigned long long>(TheDirectDraw.FramesShown));
    }
}

void ReportKeyDown(HWND hwnd, const PressedKey& key)
{
    const WPARAM virtualKey = VirtualKeyOf(key);
    if (virtualKey == 0 || FocusDropped) {
        return;
    }
    if (hwnd == NULL) {
        hwnd = FocusWindow;
    }
    if (hwnd == NULL) {
        return;
    }
    // lParam as Windows fills it: repeat count 1, the scan code, and whether the key was down already.
    const LPARAM lParam = 1 | (static_cast<LPARAM>(key.ScanCode) << 16) | (key.Repeat ? (LPARAM(1) << 30) : 0);
    PostWindowMessage(hwnd, WM_KEYDOWN, virtualKey, lParam);
}

// The picture stays on the screen, also while another window has the focus.
void ReportExposed(HWND hwnd)
{
    if (hwnd == TheDirectDraw.Exclusive) {
        TheDirectDraw.PictureWanted = true;
    }
}

void ReportResized(HWND hwnd)
{
    if (hwnd == TheDirectDraw.Exclusive && TheDirectDraw.Depth != 0) {
        TheDirectDraw.RepaintAll = true;
    }
}

} // namespace native
