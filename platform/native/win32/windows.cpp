// Window classes and windows, their visibility, the keyboard focus and the cursor.
#include "backends.h"
#include "win32/face.h"
#include "win32/mode.h"

#include <map>
#include <string>
#include <strings.h>

namespace native {

namespace {

struct CaseInsensitive {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Class names compare as Windows compares them, without regard to case.
std::map<std::string, WNDCLASSEXA, CaseInsensitive> Classes;
ATOM NextAtom = 0xC000;

// The window the program last gave the focus to, which gets it for real once it is on the screen.
HWND FocusWanted = NULL;

} // namespace

} // namespace native

using namespace native;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (lpwcx == NULL || lpwcx->cbSize != sizeof(WNDCLASSEXA) || lpwcx->lpszClassName == NULL ||
        lpwcx->lpfnWndProc == NULL) {
        return 0;
    }
    if (!Classes.emplace(lpwcx->lpszClassName, *lpwcx).second) {
        return 0; // the class exists already
    }
    return NextAtom++;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                            int nHeight, HWND, HMENU, HINSTANCE, LPVOID)
{
    if (lpClassName == NULL) {
        return NULL;
    }
    const auto windowClass = Classes.find(lpClassName);
    if (windowClass == Classes.end()) {
        return NULL;
    }
    auto window = std::make_unique<Window>();
    window->Procedure = windowClass->second.lpfnWndProc;
    const HWND handle = NewWindowHandle();
    // Without a display the window still takes part in the messages; what would be drawn on it
    // fails later, in DirectDraw.
    if (!WindowSystem().CreateWindow(handle, lpWindowName != NULL ? lpWindowName : "", X, Y, nWidth, nHeight,
                                     (dwStyle & WS_POPUP) != 0, window->Shown)) {
        return NULL;
    }
    AddWindow(handle, std::move(window));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Window* window = FindWindow(hWnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->Shown != nullptr) {
        window->Shown->Show(false);
    }
    // The window still exists while its procedure hears of its end.
    window->Procedure(hWnd, WM_DESTROY, 0, 0);
    OnWindowDestroyed(hWnd);
    if (FocusWindow == hWnd) {
        FocusWindow = NULL;
    }
    if (FocusWanted == hWnd) {
        FocusWanted = NULL;
    }
    // The procedure may have destroyed it itself; gone, its picture leaves the screen.
    if (FindWindow(hWnd) != nullptr) {
        RemoveWindow(hWnd);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return FindWindow(hWnd) != nullptr ? TRUE : FALSE; }

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    Window* window = FindWindow(hWnd);
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = window->Visible ? TRUE : FALSE;
    const bool show = nCmdShow != 0; // SW_HIDE; every other command shows the window and activates it
    window->Visible = show;
    if (window->Shown != nullptr) {
        window->Shown->Show(show);
        if (show) {
            OnShown(hWnd);
            if (FocusWanted == hWnd || FocusWanted == NULL) {
                FocusWanted = hWnd;
                window->Shown->TakeFocus();
            }
        }
    }
    return wasVisible;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    const HWND previous = GetFocus();
    if (hWnd == NULL) {
        // The desktop's keyboard stays where it is; the program only stops hearing it.
        FocusDropped = true;
        return previous;
    }
    Window* window = FindWindow(hWnd);
    if (window == nullptr) {
        return NULL;
    }
    FocusDropped = false;
    FocusWanted = hWnd;
    // A hidden window cannot hold the keyboard; it takes it when it is shown.
    if (window->Visible && window->Shown != nullptr) {
        window->Shown->TakeFocus();
    }
    return previous;
}

HWND WINAPI GetFocus() { return FocusDropped ? NULL : FocusWindow; }

BOOL WINAPI IsIconic(HWND hWnd)
{
    const Window* window = FindWindow(hWnd);
    return window != nullptr && window->Shown != nullptr && window->Shown->Minimized();
}

int WINAPI ShowCursor(BOOL bShow)
{
    CursorCount += bShow ? 1 : -1;
    WindowSystem().ShowPointer(CursorCount >= 0);
    return CursorCount;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM)
{
    if (Msg == WM_CLOSE) {
        DestroyWindow(hWnd);
    }
    return 0;
}
