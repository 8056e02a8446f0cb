#include "main_window.h"

#include "display.h"
#include "screen.h"

WNDCLASSEXA WindowClass = {
    sizeof(WNDCLASSEXA),     // cbSize
    CS_HREDRAW | CS_VREDRAW, // style
    WndProc,                 // lpfnWndProc
    0,                       // cbClsExtra
    0,                       // cbWndExtra
    NULL,                    // hInstance: filled at start-up
    NULL,                    // hIcon
    NULL,                    // hCursor
    NULL,                    // hbrBackground: filled at start-up
    NULL,                    // lpszMenuName
    Title,                   // lpszClassName
    NULL,                    // hIconSm
};

HWND MainWindow;

void CreateMainWindow(HINSTANCE hInstance)
{
    WindowClass.hInstance = hInstance;
    WindowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Neither result is looked at: a missing window shows up as a DirectDraw failure.
    RegisterClassExA(&WindowClass);
    MainWindow = CreateWindowExA(0, Title, Title, WS_POPUP, 0, 0, ScreenWidth, ScreenHeight, NULL, NULL,
                                 hInstance, NULL);
    SetFocus(MainWindow);
    ShowCursor(FALSE);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    // A full-screen window activated while still minimized (under Wine, when the window over it
    // closes) takes the screen again: left minimized, it would get Esc as a system key and could
    // not be ended.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && IsIconic(hwnd)) {
        ShowWindow(hwnd, SW_RESTORE);
    }
    // Another program may give the desktop its mode back, or set its own, under this one.
    if (message == WM_DISPLAYCHANGE) {
        NoteDisplayMode(static_cast<DWORD>(wParam), LOWORD(lParam), HIWORD(lParam));
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void DestroyMainWindow()
{
    // A close request ends in WM_DESTROY before the quit: the window is gone already.
    if (!IsWindow(MainWindow)) {
        return;
    }
    if (!DestroyWindow(MainWindow)) {
        FatalError("Couldn't destroy window");
    }
}

void FatalError(LPCSTR text)
{
    MessageBoxA(MainWindow, text, Title, MB_OK);
    ExitProcess(FatalExitCode);
}
