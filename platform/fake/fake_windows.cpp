// Window classes, windows, focus, cursor, the message queue and message boxes.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fake_internal.h"

namespace fake {
namespace {

// The atom of a class is this plus its place in Classes: 0xC000 for the first, 0xC001 for the
// second.
constexpr ATOM FirstAtom = 0xC000;
// Handles are made-up numbers and not addresses of Window records; they go through Find to reach
// one.
constexpr std::uintptr_t FirstWindow = 0x10000;
constexpr int IDOK = 1;
constexpr DWORD WaitFailed = 0xFFFFFFFF; // WAIT_FAILED

// Name is a copy of its own, because Registered.lpszClassName still points to the caller's text.
struct WindowClass {
    std::string Name;
    WNDCLASSEXA Registered;
};

// A destroyed window keeps its record with Alive false, so its handle is not given out again
// before a reset.
struct Window {
    HWND Handle;
    WNDPROC Procedure;
    bool Alive;
    bool Visible;
    bool Minimized;
};

std::vector<WindowClass> Classes;
// The scripted Post, Minimize and Activate act on the first record, the first window created, even
// once it is destroyed.
std::vector<Window> Windows;
HWND Focus;
HWND FocusBeforeAway;
// Messages scripted through Post, Activate and PostQuit, oldest first. The program's own
// PostQuitMessage goes to QuitPosted instead.
std::deque<MSG> Queue;
bool QuitPosted;
WPARAM QuitCode;
// Counts each PeekMessageA call, refused ones too; AtPeek events are keyed by it, from 1.
std::int64_t PeekCount;
// The focus moved since the queue was last looked at: on Windows, messages go with that.
bool FocusMoved;
int ShowCount;
std::vector<MessageBoxCall> Boxes;

// Finds living windows only. The pointer leads into Windows, so it may no longer hold once another
// window is created.
Window* Find(HWND hwnd)
{
    for (Window& window : Windows) {
        if (window.Handle == hwnd && window.Alive) {
            return &window;
        }
    }
    return nullptr;
}

// The comparison is exact, upper and lower case included. NULL finds nothing.
const WindowClass* FindClass(LPCSTR name)
{
    for (const WindowClass& windowClass : Classes) {
        if (name != NULL && windowClass.Name == name) {
            return &windowClass;
        }
    }
    return nullptr;
}

// Runs the window procedure at once on the caller's stack. It is recorded without Call, so it
// takes nothing from the program's call budget.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    detail::Record("wndproc(" + detail::Arguments(window.Handle, message, wParam, lParam) + ")");
    return window.Procedure(window.Handle, message, wParam, lParam);
}

void Enqueue(const MSG& msg)
{
    detail::Marker("post " + detail::Describe(msg));
    Queue.push_back(msg);
}

} // namespace

namespace detail {

bool WindowExists(HWND hwnd) { return Find(hwnd) != nullptr; }

// With Classes and Windows empty, atoms and handles start again from their first values.
void ResetWindows()
{
    Classes.clear();
    Windows.clear();
    Focus = NULL;
    FocusBeforeAway = NULL;
    Queue.clear();
    QuitPosted = false;
    QuitCode = 0;
    PeekCount = 0;
    FocusMoved = false;
    ShowCount = 0;
    Boxes.clear();
}

} // namespace detail

// Needs a window to have been created, since the message is addressed to the first one.
void Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Windows.empty()) {
        detail::Violation("a message was posted before any window existed");
        return;
    }
    Enqueue(MSG{Windows.front().Handle, message, wParam, lParam, 0, {0, 0}});
}

// Waits its turn in the queue: messages posted before it come first and later ones after it,
// whereas the quit of PostQuitMessage waits for an empty queue.
void PostQuit(int code) { Enqueue(MSG{NULL, WM_QUIT, static_cast<WPARAM>(code), 0, 0, {0, 0}}); }

// Posts no message; FocusMoved alone lets a wait end. Pair it with FocusBack: a second FocusAway
// in a row would save NULL as the window to return to.
void FocusAway()
{
    detail::Marker("focus away");
    FocusBeforeAway = Focus;
    Focus = NULL;
    FocusMoved = true;
}

void FocusBack()
{
    detail::Marker("focus back");
    // The window may have been destroyed while the focus was away; then no window has it.
    Focus = Find(FocusBeforeAway) != nullptr ? FocusBeforeAway : NULL;
    FocusMoved = true;
}

// Sets the state that IsIconic reports and Activate passes on, without posting a message.
void Minimize()
{
    detail::Marker("minimized");
    if (Windows.empty()) {
        detail::Violation("a window was minimized before any existed");
        return;
    }
    Windows.front().Minimized = true;
}

void Activate(WORD state)
{
    if (Windows.empty()) {
        detail::Violation("a window was activated before any existed");
        return;
    }
    const Window& window = Windows.front();
    // WM_ACTIVATE carries the state in the low word of wParam and a nonzero high word for a
    // minimized window: WA_ACTIVE on a minimized one gives 0x10001.
    Post(WM_ACTIVATE, static_cast<WPARAM>(state) | (window.Minimized ? WPARAM{1} << 16 : 0));
    // The focus moves now, before the program has taken the message from the queue. WA_INACTIVE
    // leaves it where it is.
    if (state != WA_INACTIVE) {
        Focus = window.Handle;
    }
}

const std::vector<MessageBoxCall>& MessageBoxes() { return Boxes; }

std::int64_t Peeks() { return PeekCount; }

// The pointer leads into Classes, so use it before another class is registered or the fake is
// reset.
const WNDCLASSEXA* RegisteredClass(const std::string& name)
{
    const WindowClass* const found = FindClass(name.c_str());
    return found != nullptr ? &found->Registered : nullptr;
}

int CursorCount() { return ShowCount; }

} // namespace fake

using namespace fake;
using namespace fake::detail;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (Call("RegisterClassExA")) {
        Record("RegisterClassExA(" + (lpwcx != NULL ? Quoted(lpwcx->lpszClassName) : "NULL") + ")");
    }
    // A class name can be registered once; a repeat gets 0, as a missing name or procedure does.
    if (lpwcx == NULL || lpwcx->cbSize != sizeof(WNDCLASSEXA) || lpwcx->lpszClassName == NULL ||
        lpwcx->lpfnWndProc == NULL || FindClass(lpwcx->lpszClassName) != nullptr) {
        return 0;
    }
    Classes.push_back({lpwcx->lpszClassName, *lpwcx});
    return static_cast<ATOM>(FirstAtom + Classes.size() - 1);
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
    // The class must have been registered by name; an atom in place of the name is not looked up.
    const WindowClass* const windowClass = FindClass(lpClassName);
    if (windowClass == nullptr) {
        return NULL;
    }
    // Taken before the record is added and named after it: the first window is 0x10000 and
    // "hwnd1", the second 0x10010 and "hwnd2".
    const HWND handle = reinterpret_cast<HWND>(FirstWindow + 0x10 * Windows.size());
    // The window starts alive, hidden and at its size. dwStyle goes to the trace only, and the
    // procedure gets no message on creation.
    Windows.push_back({handle, windowClass->Registered.lpfnWndProc, true, false, false});
    GiveName(handle, "hwnd" + std::to_string(Windows.size()));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    if (Call("DestroyWindow")) {
        Record("DestroyWindow(" + Name(hWnd) + ")");
    }
    // Asked before the window is looked up, so a call with a dead handle counts for the script as
    // well.
    const HRESULT scripted = Scripted(Step::DestroyWindow);
    Window* const window = Find(hWnd);
    if (window == nullptr || scripted != DD_OK) {
        return FALSE;
    }
    // Sent while the window is still alive, so that the procedure can go on using its handle; the
    // focus and the queued messages go only after it returns. A WM_QUIT queued with no window
    // stays.
    Send(*window, WM_DESTROY, 0, 0);
    window->Alive = false;
    if (Focus == hWnd) {
        Focus = NULL;
    }
    // Messages posted to a window go with it.
    std::erase_if(Queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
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
    // The return value tells whether the window was visible before, not whether the call worked.
    const BOOL wasVisible = window->Visible;
    window->Visible = nCmdShow != 0; // SW_HIDE
    // Every other command but the minimizing ones (SW_SHOWMINIMIZED, SW_MINIMIZE,
    // SW_SHOWMINNOACTIVE) shows the window at its size.
    if (nCmdShow != 0) {
        window->Minimized = nCmdShow == 2 || nCmdShow == 6 || nCmdShow == 7;
    }
    return wasVisible;
}

BOOL WINAPI IsIconic(HWND hWnd)
{
    const Window* const window = Find(hWnd);
    const BOOL minimized = window != nullptr && window->Minimized;
    if (Call("IsIconic")) {
        Record("IsIconic(" + Name(hWnd) + ") -> " + std::to_string(minimized));
    }
    return minimized;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    if (Call("SetFocus")) {
        Record("SetFocus(" + Name(hWnd) + ")");
    }
    // NULL is allowed and takes the focus from every window. An unknown or destroyed window
    // changes nothing.
    if (hWnd != NULL && Find(hWnd) == nullptr) {
        return NULL;
    }
    // NULL comes back also when no window had the focus, so it does not by itself mean failure.
    const HWND previous = Focus;
    Focus = hWnd;
    return previous;
}

HWND WINAPI GetFocus()
{
    if (Call("GetFocus")) {
        Record("GetFocus() -> " + Name(Focus));
    }
    return Focus;
}

int WINAPI ShowCursor(BOOL bShow)
{
    if (Call("ShowCursor")) {
        Record("ShowCursor(" + std::to_string(bShow) + ")");
    }
    // A running count and not a switch: two hides from 0 give -2, and it takes two shows to get
    // back to 0. Windows shows the cursor while the count is 0 or more.
    ShowCount += bShow ? 1 : -1;
    return ShowCount;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Call("DefWindowProcA")) {
        Record("DefWindowProcA(" + Arguments(hWnd, Msg, wParam, lParam) + ")");
    }
    // Goes through the public DestroyWindow, so closing is traced and counted as a call, can be
    // made to fail by the script, and leads to WM_DESTROY.
    if (Msg == WM_CLOSE) {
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
    QuitPosted = true;
    QuitCode = static_cast<WPARAM>(nExitCode);
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    // Runs before the queue is read, so a message posted by an event scripted for this call can be
    // returned by this same call.
    RunPeekEvents(++PeekCount);
    // Cleared after the events, so a focus move they make counts as seen by this call and does not
    // end the next wait.
    FocusMoved = false;
    // Counted here, but the line is written at the end, when the result is known.
    const bool recording = Call("PeekMessageA");
    if (lpMsg == NULL || hWnd != NULL || wMsgFilterMin != 0 || wMsgFilterMax != 0) {
        Violation("PeekMessageA takes any message of any window into a record here");
        return FALSE;
    }
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    BOOL found = TRUE;
    if (!Queue.empty()) {
        *lpMsg = Queue.front();
        // Without PM_REMOVE the same message is found again by the next call.
        if (remove) {
            Queue.pop_front();
        }
    } else if (QuitPosted) {
        // The quit request comes only once nothing else is queued.
        *lpMsg = MSG{NULL, WM_QUIT, QuitCode, 0, 0, {0, 0}};
        // A quit request that was only looked at stays posted; once removed it does not come
        // again.
        QuitPosted = !remove;
    } else {
        found = FALSE;
    }
    if (recording) {
        Record("PeekMessageA(" + Name(hWnd) + "," + Hex(wMsgFilterMin) + "," + Hex(wMsgFilterMax) + "," +
               Hex(wRemoveMsg) + ") -> " + (found ? Describe(*lpMsg) : "none"));
    }
    return found;
}

namespace {

// A posted quit counts as a message, as PeekMessageA would return it.
bool MessageWaiting() { return !Queue.empty() || QuitPosted; }

} // namespace

BOOL WINAPI WaitMessage()
{
    if (Call("WaitMessage")) {
        Record("WaitMessage()");
    }
    // Nothing is waited for: whatever the script does next is what arrives.
    return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                       DWORD dwWakeMask)
{
    if (Call("MsgWaitForMultipleObjects")) {
        Record("MsgWaitForMultipleObjects(" + std::to_string(nCount) + "," +
               (nCount == 1 && pHandles != NULL ? Name(pHandles[0]) : Name(pHandles)) + "," + std::to_string(fWaitAll) +
               "," + (dwMilliseconds == INFINITE ? std::string("INFINITE") : std::to_string(dwMilliseconds)) + "," +
               Hex(dwWakeMask) + ")");
    }
    // Messages, time, and the one timer.
    const bool onTimer = nCount == 1 && pHandles != NULL && pHandles[0] != NULL && pHandles[0] == Timer();
    // Two forms pass: no handles with a NULL array, or exactly one handle that is the timer.
    if ((nCount != 0 || pHandles != NULL) && !onTimer) {
        Violation("MsgWaitForMultipleObjects waits for messages, time and the timer only here");
        return WaitFailed;
    }
    // A negative due time means the timer is not set.
    const bool timerSet = onTimer && TimerDue() >= 0;
    // With no limit, no timer set, no message and no focus move, nothing could end the wait, so it
    // is reported and does not hang.
    if (dwMilliseconds == INFINITE && !timerSet && !MessageWaiting() && !FocusMoved) {
        Violation("MsgWaitForMultipleObjects would wait for ever");
        return WaitFailed;
    }
    // Any message arriving ends it, and the focus moving; the queue had been looked at just before,
    // so one there is new.
    if ((dwWakeMask & QS_ALLINPUT) == QS_ALLINPUT && (MessageWaiting() || FocusMoved)) {
        // Messages come before the timer and take no time on the clock. The index is one past the
        // handles: WAIT_OBJECT_0 + 1 when the timer is waited for, WAIT_OBJECT_0 with no handles.
        return WAIT_OBJECT_0 + nCount;
    }
    // Multiplied before it is divided, so that no ticks are lost to rounding early: 10 ms is a
    // hundredth of TicksPerSecond.
    const std::int64_t ends = fake::Now() + std::int64_t{dwMilliseconds} * fake::TicksPerSecond / 1000;
    // When the timer is due exactly at the end of the wait, the timer wins over the timeout.
    if (timerSet && (dwMilliseconds == INFINITE || TimerDue() <= ends)) {
        // A timer already past due adds no waiting of its own, only the lateness of waking up.
        Advance(std::max<std::int64_t>(TimerDue() - fake::Now(), 0) + WakeUpLateness());
        // The timer ends one wait; it has to be set again for the next.
        DisarmTimer();
        return WAIT_OBJECT_0;
    }
    // A timeout wakes up late too, so the clock may stand past the end asked for.
    Advance(ends - fake::Now() + WakeUpLateness());
    return WAIT_TIMEOUT;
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
    // A message for no window, such as WM_QUIT, or for a destroyed one reaches no procedure and
    // gives 0.
    Window* const window = lpMsg != NULL ? Find(lpMsg->hwnd) : nullptr;
    return window != nullptr ? Send(*window, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (Call("MessageBoxA")) {
        Record("MessageBoxA(" + Name(hWnd) + "," + Quoted(lpText) + "," + Quoted(lpCaption) + "," + Hex(uType) + ")");
    }
    // The box's modal loop would take the quit message and post it again: it stays as it is.
    const bool quitPending =
        QuitPosted || std::any_of(Queue.begin(), Queue.end(), [](const MSG& msg) { return msg.message == WM_QUIT; });
    // The texts are copied, with NULL kept as an empty string, so MessageBoxes() stays good after
    // the caller's buffers are gone.
    Boxes.push_back({hWnd, lpText != NULL ? lpText : "", lpCaption != NULL ? lpCaption : "", uType, quitPending});
    // Answered at once as if OK had been pressed, whatever buttons uType asks for.
    return IDOK;
}
