// The message queue: posted messages and the quit request.
#pragma once

#include <windows.h>

namespace native {

void PostWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a message or the quit request waits to be taken.
bool MessageWaiting();
// Whether PostQuitMessage asked for a WM_QUIT that nobody has taken yet.
bool QuitPending();
// The first message, the quit request once the queue is empty; false where there is neither.
// remove: it is taken off the queue.
bool PeekQueue(MSG& message, bool remove);

} // namespace native
