// The message calls: the queue (queue.cpp) after the window system's events have been read into
// it, and the wait for the next message.
#include "backends.h"
#include "clock.h"
#include "win32/face.h"
#include "win32/picture.h"
#include "win32/queue.h"
#include "win32/wait.h"

namespace native {

namespace {

std::uint64_t FramesAtLastPump = 0;

} // namespace

} // namespace native

using namespace native;

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    // Only what the host asks for: every window, no filter.
    if (lpMsg == NULL || hWnd != NULL || wMsgFilterMin != 0 || wMsgFilterMax != 0) {
        return FALSE;
    }
    // A frame shown since the last call read the connection, where the route reads it each frame.
    PumpWindowSystem(TheDirectDraw.FramesShown != FramesAtLastPump);
    FramesAtLastPump = TheDirectDraw.FramesShown;
    // What the window system asked to be shown again, now that its events are read.
    ShowWantedPicture();
    return PeekQueue(*lpMsg, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage()
{
    WaitForMessage(Forever);
    return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE*, BOOL, DWORD dwMilliseconds, DWORD)
{
    // Messages and time only: the host waits for nothing else.
    if (nCount != 0) {
        return 0xFFFFFFFF; // WAIT_FAILED
    }
    const std::int64_t deadline = dwMilliseconds > 0x7FFFFFFF ? Forever : AfterMs(dwMilliseconds);
    return WaitForMessage(deadline) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WINAPI TranslateMessage(const MSG*)
{
    // No character messages: the programs read keys only.
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (lpMsg == NULL) {
        return 0;
    }
    // A message for a window destroyed since it was posted goes nowhere.
    Window* window = FindWindow(lpMsg->hwnd);
    if (window == nullptr) {
        return 0;
    }
    return window->Procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
