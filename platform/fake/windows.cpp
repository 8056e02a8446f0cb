// Window classes, windows, focus, cursor, the message queue and message boxes.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "format.h"
#include "record.h"
#include "reset.h"
#include "script.h"
#include "window_lookup.h"

namespace fake {
namespace {

constexpr ATOM FirstAtom = 0xC000;
constexpr std::uintptr_t FirstWindow = 0x10000;
constexpr int IDOK = 1;

// The copied record still points at the program's own string for the class name, so name keeps the
// text itself for FindClass to compare.
struct WindowClass {
    std::string name;
    WNDCLASSEXA record;
};

// Entries stay after the window is destroyed, with alive false. Handles are numbered by the size
// of windows, so erasing one would let a new window take over an old handle.
struct Window {
    HWND handle;
    WNDPROC procedure;
    bool alive;
    bool visible;
};

std::vector<WindowClass> classes;
std::vector<Window> windows;
HWND focus;
HWND focusBeforeAway;
std::deque<MSG> queue;
// A pending quit is a flag and not a queue entry, which lets PeekMessageA deliver it after
// everything in queue. PostQuit, in contrast, queues a WM_QUIT that is read in its turn.
bool quitPosted;
WPARAM quitCode;
std::int64_t peeks;
int cursorCount;
std::vector<MessageBoxCall> boxes;

// Gives nullptr for NULL and for windows already destroyed. The pointer is good only until windows
// grows or is cleared.
Window* Find(HWND hwnd)
{
    for (Window& window : windows) {
        if (window.handle == hwnd && window.alive) {
            return &window;
        }
    }
    return nullptr;
}

const WindowClass* FindClass(LPCSTR name)
{
    for (const WindowClass& windowClass : classes) {
        // The NULL test guards the comparison, which std::string does not define for a null
        // pointer.
        if (name != NULL && windowClass.name == name) {
            return &windowClass;
        }
    }
    return nullptr;
}

// Delivers without queueing. Recording before the call puts the line ahead of those for whatever
// the procedure does.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    detail::Record("wndproc(" + detail::Arguments(window.handle, message, wParam, lParam) + ")");
    return window.procedure(window.handle, message, wParam, lParam);
}

void Enqueue(const MSG& msg)
{
    detail::Marker("post " + detail::Describe(msg));
    queue.push_back(msg);
}

} // namespace

namespace detail {

bool WindowExists(HWND hwnd) { return Find(hwnd) != nullptr; }

void ResetWindows()
{
    classes.clear();
    windows.clear();
    focus = NULL;
    focusBeforeAway = NULL;
    queue.clear();
    quitPosted = false;
    quitCode = 0;
    peeks = 0;
    cursorCount = 0;
    boxes.clear();
}

} // namespace detail

// The receiver is the oldest window since the reset, alive or not. For a destroyed one the message
// is still read by PeekMessageA, but DispatchMessageA calls nothing.
void Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (windows.empty()) {
        detail::Violation("a message was posted before any window existed");
        return;
    }
    Enqueue(MSG{windows.front().handle, message, wParam, lParam, 0, {0, 0}});
}

// Belongs to no window, so it stays queued when a window is destroyed.
void PostQuit(int code) { Enqueue(MSG{NULL, WM_QUIT, static_cast<WPARAM>(code), 0, 0, {0, 0}}); }

void FocusAway()
{
    detail::Marker("focus away");
    focusBeforeAway = focus;
    focus = NULL;
}

void FocusBack()
{
    detail::Marker("focus back");
    // If the window was destroyed in the meantime, no window has the focus afterwards.
    focus = Find(focusBeforeAway) != nullptr ? focusBeforeAway : NULL;
}

const std::vector<MessageBoxCall>& MessageBoxes() { return boxes; }

// Points into classes, so use the result before another class is registered or the fake is reset.
const WNDCLASSEXA* RegisteredClass(const std::string& name)
{
    const WindowClass* const found = FindClass(name.c_str());
    return found != nullptr ? &found->record : nullptr;
}

int CursorCount() { return cursorCount; }

} // namespace fake

using namespace fake;
using namespace fake::detail;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (Call("RegisterClassExA")) {
        Record("RegisterClassExA(" + (lpwcx != NULL ? Quoted(lpwcx->lpszClassName) : "NULL") + ")");
    }
    // lpwcx is tested before it is read through. A wrong cbSize, a missing name or procedure, or a
    // name in use gives 0 and registers nothing.
    if (lpwcx == NULL || lpwcx->cbSize != sizeof(WNDCLASSEXA) || lpwcx->lpszClassName == NULL ||
        lpwcx->lpfnWndProc == NULL || FindClass(lpwcx->lpszClassName) != nullptr) {
        return 0;
    }
    classes.push_back({lpwcx->lpszClassName, *lpwcx});
    // The new entry is already counted, hence the - 1: atoms run 0xC000, 0xC001 and so on.
    return static_cast<ATOM>(FirstAtom + classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    if (Call("CreateWindowExA")) {
        Record("CreateWindowExA(" + Hex(dwExStyle) + "," + Quoted(lpClassName) + "," + Quoted(lpWindowName) + "," +
               Hex(dwStyle) + "," + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(nWidth) + "," +
               std::to_string(nHeight) + "," + Name(hWndParent) + "," + Name(hMenu) + "," + Name(hInstance) + "," +
               Name(lpParam) + ")");
    }
    const WindowClass* const windowClass = FindClass(lpClassName);
    if (windowClass == nullptr) {
        return NULL;
    }
    // Computed before the push, so handles run 0x10000, 0x10010, 0x10020. The names given below
    // count from 1: hwnd1, hwnd2, hwnd3.
    const HWND handle = reinterpret_cast<HWND>(FirstWindow + 0x10 * windows.size());
    // Alive but hidden, whatever dwStyle says. No creation message reaches the procedure.
    windows.push_back({handle, windowClass->record.lpfnWndProc, true, false});
    GiveName(handle, "hwnd" + std::to_string(windows.size()));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    if (Call("DestroyWindow")) {
        Record("DestroyWindow(" + Name(hWnd) + ")");
    }
    // Every call counts as a step, even one with a dead handle. A scripted failure leaves the
    // window alive and sends no WM_DESTROY.
    const HRESULT scripted = Scripted(Step::DestroyWindow);
    Window* const window = Find(hWnd);
    if (window == nullptr || scripted != DD_OK) {
        return FALSE;
    }
    // The window is still alive during WM_DESTROY, so the procedure's own calls with its handle
    // work. Focus and queue are cleaned up afterwards, which also covers what the procedure
    // changed.
    Send(*window, WM_DESTROY, 0, 0);
    window->alive = false;
    if (focus == hWnd) {
        focus = NULL;
    }
    // Messages posted to a window go with it.
    std::erase_if(queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    const BOOL exists = Find(hWnd) != nullptr;
    if (Call("IsWindow")) {
        Record("IsWindow(" + Name(hWnd) + ") -> " + std::to_string(exists));
    }
    return exists;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    if (Call("ShowWindow")) {
        Record("ShowWindow(" + Name(hWnd) + "," + std::to_string(nCmdShow) + ")");
    }
    Window* const window = Find(hWnd);
    if (window == nullptr) {
        return FALSE;
    }
    // Saved before the change, as the result tells whether the window was visible earlier, not
    // whether the call worked.
    const BOOL wasVisible = window->visible;
    window->visible = nCmdShow != 0; // SW_HIDE
    return wasVisible;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    if (Call("SetFocus")) {
        Record("SetFocus(" + Name(hWnd) + ")");
    }
    // NULL passes and clears the focus; an unknown or destroyed handle leaves it where it was.
    if (hWnd != NULL && Find(hWnd) == nullptr) {
        return NULL;
    }
    const HWND previous = focus;
    focus = hWnd;
    return previous;
}

HWND WINAPI GetFocus()
{
    if (Call("GetFocus")) {
        Record("GetFocus() -> " + Name(focus));
    }
    return focus;
}

int WINAPI ShowCursor(BOOL bShow)
{
    if (Call("ShowCursor")) {
        Record("ShowCursor(" + std::to_string(bShow) + ")");
    }
    // From 0 after a reset, two hides give -2, and it takes two shows to return to 0.
    cursorCount += bShow ? 1 : -1;
    return cursorCount;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Call("DefWindowProcA")) {
        Record("DefWindowProcA(" + Arguments(hWnd, Msg, wParam, lParam) + ")");
    }
    if (Msg == WM_CLOSE) {
        // Closing ends in DestroyWindow, so a scripted failure of that step also keeps a window
        // open that was asked to close.
        DestroyWindow(hWnd);
    }
    return 0;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    if (Call("PostQuitMessage")) {
        Record("PostQuitMessage(" + std::to_string(nExitCode) + ")");
    }
    // One quit request is kept; a later one replaces its code.
    quitPosted = true;
    quitCode = static_cast<WPARAM>(nExitCode);
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    // Runs first so that an action scripted for this peek can post the message it returns. Refused
    // calls are counted too, which matters when choosing the number for AtPeek.
    RunPeekEvents(++peeks);
    const bool recording = Call("PeekMessageA");
    // Only an unfiltered peek is supported; anything else is noted as a violation and leaves
    // *lpMsg untouched.
    if (lpMsg == NULL || hWnd != NULL || wMsgFilterMin != 0 || wMsgFilterMax != 0) {
        Violation("PeekMessageA takes any message of any window into a record here");
        return FALSE;
    }
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    BOOL found = TRUE;
    if (!queue.empty()) {
        *lpMsg = queue.front();
        // A peek without PM_REMOVE only looks, so the same message is found again next time.
        if (remove) {
            queue.pop_front();
        }
    } else if (quitPosted) {
        // The quit request comes only once nothing else is queued.
        *lpMsg = MSG{NULL, WM_QUIT, quitCode, 0, 0, {0, 0}};
        // Stays pending after a mere look and ends once the quit is taken.
        quitPosted = !remove;
    } else {
        found = FALSE;
    }
    // The line needs the outcome, so it waits until here. *lpMsg is read only if found, since it
    // was not filled otherwise.
    if (recording) {
        Record("PeekMessageA(" + Name(hWnd) + "," + Hex(wMsgFilterMin) + "," + Hex(wMsgFilterMax) + "," +
               Hex(wRemoveMsg) + ") -> " + (found ? Describe(*lpMsg) : "none"));
    }
    return found;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (Call("TranslateMessage")) {
        Record("TranslateMessage(" + (lpMsg != NULL ? Describe(*lpMsg) : "NULL") + ")");
    }
    // No character messages are made: the program reads none.
    return lpMsg != NULL && lpMsg->message == WM_KEYDOWN;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (Call("DispatchMessageA")) {
        Record("DispatchMessageA(" + (lpMsg != NULL ? Describe(*lpMsg) : "NULL") + ")");
    }
    // A NULL handle, as WM_QUIT has, or a destroyed window finds nothing, and the result is 0
    // without a call to any procedure.
    Window* const window = lpMsg != NULL ? Find(lpMsg->hwnd) : nullptr;
    return window != nullptr ? Send(*window, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (Call("MessageBoxA")) {
        Record("MessageBoxA(" + Name(hWnd) + "," + Quoted(lpText) + "," + Quoted(lpCaption) + "," + Hex(uType) + ")");
    }
    // Stored whether or not the trace is recording, with a NULL text or caption turned into an
    // empty one.
    boxes.push_back({hWnd, lpText != NULL ? lpText : "", lpCaption != NULL ? lpCaption : "", uType});
    return IDOK;
}
