// Window classes and windows, their visibility, the keyboard focus and the cursor.
#include "stand_in.h"

#include <map>
#include <memory>
#include <string>
#include <strings.h>

namespace sdl_platform {

HWND FocusWindow = NULL;
bool FocusDropped = false;

namespace {

struct CaseInsensitive {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Class names compare as Windows compares them, without regard to case.
std::map<std::string, WNDCLASSEXA, CaseInsensitive> Classes;
ATOM NextAtom = 0xC000;

// Handles are numbers counted up from 1 and never reused, so a stale handle finds nothing.
std::map<std::uintptr_t, std::unique_ptr<Window>> Windows;
std::uintptr_t NextHandle = 1;

// The window the program last gave the focus to, which gets it for real once it is on the screen.
HWND FocusWanted = NULL;

int CursorCount = 0;

void TakeFocus(Window& window)
{
    // A Wayland compositor gives the focus as it sees fit: the own toplevel asks nothing.
    if (window.Sdl == nullptr) {
        return;
    }
    SDL_RaiseWindow(window.Sdl);
    SDL_SetWindowInputFocus(window.Sdl);
}

} // namespace

Window* FindWindow(HWND hwnd)
{
    const auto found = Windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return found == Windows.end() ? nullptr : found->second.get();
}

HWND HandleOfSdlWindow(Uint32 sdlWindowId)
{
    for (const auto& [handle, window] : Windows) {
        if (window->Sdl != nullptr && SDL_GetWindowID(window->Sdl) == sdlWindowId) {
            return reinterpret_cast<HWND>(handle);
        }
    }
    return NULL;
}

void ApplyCursor()
{
    if (OnOwnWayland()) {
        ShowPointer(CursorCount >= 0);
    } else if (VideoIsOpen()) {
        SDL_ShowCursor(CursorCount < 0 ? SDL_DISABLE : SDL_ENABLE);
    }
}

} // namespace sdl_platform

using namespace sdl_platform;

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
    const HWND handle = reinterpret_cast<HWND>(NextHandle++);
    // Without a display the window still takes part in the messages; what would be drawn on it
    // fails later, in DirectDraw.
    if (OpenVideo() && OnOwnWayland()) {
        // One toplevel, the first window's; a later window has messages only.
        window->Toplevel = CreateToplevel(handle, lpWindowName != NULL ? lpWindowName : "");
    } else if (VideoIsOpen()) {
        // High DPI: on a scaled output the picture is drawn at the device's pixels, each frame pixel
        // a block of whole device pixels, not enlarged and smoothed by the compositor.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (dwStyle & WS_POPUP) {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        PreferIndexedScreenVisual();
        window->Sdl = SDL_CreateWindow(lpWindowName != NULL ? lpWindowName : "", X, Y, nWidth > 0 ? nWidth : 1,
                                       nHeight > 0 ? nHeight : 1, flags);
        if (window->Sdl == nullptr) {
            Trace("no window: %s", SDL_GetError());
            return NULL;
        }
        ShareScreenColormap(window->Sdl);
    }
    Windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(window));
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Window* window = FindWindow(hWnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (window->Sdl != nullptr) {
        SDL_HideWindow(window->Sdl);
    } else if (window->Toplevel) {
        ShowToplevel(false);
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
    window = FindWindow(hWnd); // the procedure may have destroyed it itself
    if (window != nullptr) {
        if (window->Sdl != nullptr) {
            SDL_DestroyWindow(window->Sdl);
        } else if (window->Toplevel) {
            DestroyToplevel();
        }
        Windows.erase(reinterpret_cast<std::uintptr_t>(hWnd));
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
    if (Displayed(*window)) {
        if (show) {
            if (window->Sdl != nullptr) {
                SDL_ShowWindow(window->Sdl);
            } else {
                ShowToplevel(true);
            }
            OnShown(hWnd);
            if (FocusWanted == hWnd || FocusWanted == NULL) {
                FocusWanted = hWnd;
                TakeFocus(*window);
            }
        } else if (window->Sdl != nullptr) {
            SDL_HideWindow(window->Sdl);
        } else {
            ShowToplevel(false);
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
    if (window->Visible && Displayed(*window)) {
        TakeFocus(*window);
    }
    return previous;
}

HWND WINAPI GetFocus() { return FocusDropped ? NULL : FocusWindow; }

BOOL WINAPI IsIconic(HWND hWnd)
{
    // xdg-shell never tells a toplevel that it is minimized: the own Wayland toplevel never is.
    const Window* window = FindWindow(hWnd);
    return window != nullptr && window->Sdl != nullptr && (SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

int WINAPI ShowCursor(BOOL bShow)
{
    CursorCount += bShow ? 1 : -1;
    ApplyCursor();
    return CursorCount;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM)
{
    if (Msg == WM_CLOSE) {
        DestroyWindow(hWnd);
    }
    return 0;
}
