// The windows and the focus, and what DirectDraw holds (face.h).
#include "win32/face.h"

#include <map>

namespace native {

HWND FocusWindow = NULL;
bool FocusDropped = false;
int CursorCount = 0;
DirectDrawState TheDirectDraw;

namespace {

// Handles are numbers counted up from 1 and never reused, so a stale handle finds nothing. Never
// destroyed: as the process ends (also from Xlib's handler of a connection that is gone) no window
// may talk to the window system again.
std::map<std::uintptr_t, std::unique_ptr<Window>>& Windows = *new std::map<std::uintptr_t, std::unique_ptr<Window>>;
std::uintptr_t NextHandle = 1;

} // namespace

Window* FindWindow(HWND hwnd)
{
    const auto found = Windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return found == Windows.end() ? nullptr : found->second.get();
}

HWND NewWindowHandle() { return reinterpret_cast<HWND>(NextHandle++); }

void AddWindow(HWND hwnd, std::unique_ptr<Window> window)
{
    Windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(window));
}

void RemoveWindow(HWND hwnd) { Windows.erase(reinterpret_cast<std::uintptr_t>(hwnd)); }

} // namespace native
