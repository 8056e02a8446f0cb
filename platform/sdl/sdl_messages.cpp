// The message queue: posted messages, the quit request, and the window system's events turned
// into messages.
#include "sdl_platform.h"

#include <deque>

namespace sdl_platform {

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
    msg.time = static_cast<DWORD>(NowMs());
    return msg;
}

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    const HWND hwnd = HandleOfSdlWindow(event.windowID);
    if (hwnd == NULL) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostWindowMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        FocusWindow = hwnd;
        FocusDropped = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (FocusWindow == hwnd) {
            FocusWindow = NULL;
        }
        OnFocusLost(hwnd);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        OnExposed(hwnd);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        OnResized(hwnd);
        break;
    default:
        break;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& event)
{
    const WPARAM key = VirtualKeyOf(event.keysym);
    if (key == 0 || FocusDropped) {
        return;
    }
    HWND hwnd = HandleOfSdlWindow(event.windowID);
    if (hwnd == NULL) {
        hwnd = FocusWindow;
    }
    if (hwnd == NULL) {
        return;
    }
    // lParam as Windows fills it: repeat count 1, the scan code, and whether the key was down already.
    const LPARAM lParam = 1 | (static_cast<LPARAM>(event.keysym.scancode & 0xFF) << 16) |
                          (event.repeat ? (LPARAM(1) << 30) : 0);
    PostWindowMessage(hwnd, WM_KEYDOWN, key, lParam);
}

void HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_QUIT:
        // With SDL's signal handlers and its quit on the last window's close turned off, SDL posts
        // this only as its Wayland connection fails: the compositor went away.
        WindowSystemLost("lost the connection to the Wayland compositor");
    default:
        // Each window's close request comes as its own window event; the mouse and the rest
        // mean nothing to these programs.
        break;
    }
}

// SDL's pump also keeps its own time-driven state (the screen saver held off, focus changes it
// settles later): it runs at least this often even when nothing arrives.
constexpr Uint64 PumpPeriodMs = 100;
Uint64 LastPumpMs = 0;
Uint64 LastFocusLookMs = 0;
std::uint64_t FramesAtLastPump = 0;


// Turns the window system's pending events into messages and state changes.
void PumpEvents()
{
    if (!VideoIsOpen()) {
        return;
    }
    if (OnOwnWayland()) {
        PumpOwnWayland(0);
        return;
    }
    // A frame shown since the last call read the connection, where the route reads it each frame.
    const bool connectionJustRead = TheDirectDraw.FramesShown != FramesAtLastPump && PresentingReadsConnection();
    FramesAtLastPump = TheDirectDraw.FramesShown;
    const Uint64 now = static_cast<Uint64>(NowMs());
    if (now - LastPumpMs < PumpPeriodMs && !WindowSystemHasNews(ExclusiveSdlWindow(), connectionJustRead)) {
        return;
    }
    LastPumpMs = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
}

// A refresh of the display the screen is on, in whole milliseconds, rounded down.
int RefreshPeriodMs()
{
    const int refresh = ExclusiveRefreshRate();
    return 1000 / (refresh > 0 ? refresh : 60);
}

// The one place that waits for the window system: for its next event, at most timeoutMs, unless a
// message is waiting already. Whatever arrives (the focus, a key, a close request) ends the wait at
// once; true if something did.
bool WaitForEvent(int timeoutMs)
{
    if (!Queue.empty() || QuitPosted) {
        return true;
    }
    if (!VideoIsOpen()) {
        return false;
    }
    if (OnOwnWayland()) {
        return PumpOwnWayland(timeoutMs);
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, timeoutMs)) {
        return false;
    }
    HandleEvent(event);
    PumpEvents();
    return true;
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

bool QuitPending() { return QuitPosted; }

} // namespace sdl_platform

using namespace sdl_platform;

void WINAPI PostQuitMessage(int nExitCode)
{
    QuitPosted = true;
    QuitCode = nExitCode;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    // Only what the host asks for: every window, no filter.
    if (lpMsg == NULL || hWnd != NULL || wMsgFilterMin != 0 || wMsgFilterMax != 0) {
        return FALSE;
    }
    PumpEvents();
    if (!Queue.empty()) {
        *lpMsg = Queue.front();
        if (wRemoveMsg & PM_REMOVE) {
            Queue.pop_front();
        }
        return TRUE;
    }
    // The quit request comes once the queue is empty.
    if (QuitPosted) {
        *lpMsg = Message(NULL, WM_QUIT, static_cast<WPARAM>(QuitCode), 0);
        if (wRemoveMsg & PM_REMOVE) {
            QuitPosted = false;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI WaitMessage()
{
    // The host waits for the focus here: where nobody would give it back, the window takes it,
    // every so often, a few round trips to the X server each time.
    const Uint64 now = static_cast<Uint64>(NowMs());
    if (VideoIsOpen() && !OnOwnWayland() && now - LastFocusLookMs >= PumpPeriodMs) {
        LastFocusLookMs = now;
        TakeFocusNobodyHas(ExclusiveSdlWindow());
    }
    // A refresh at most: SDL's pump also keeps state of its own that changes with time (the focus
    // it settles later), which the host's next look at the queue then sees.
    WaitForEvent(RefreshPeriodMs());
    return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE*, BOOL, DWORD dwMilliseconds, DWORD)
{
    // Messages and time only: the host waits for nothing else.
    if (nCount != 0) {
        return 0xFFFFFFFF; // WAIT_FAILED
    }
    const int timeoutMs = dwMilliseconds > 0x7FFFFFFF ? -1 : static_cast<int>(dwMilliseconds);
    return WaitForEvent(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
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
