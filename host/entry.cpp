#include <windows.h>

#include "display.h"
#include "main_window.h"
#include "pacing.h"
#include "palette.h"
#include "renderer.h"
#include "screen.h"
#include "tables.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CreateMainWindow(hInstance);
    OpenDisplay();
    ShowWindow(MainWindow, nCmdShow);
    // The focus was given while the window was still hidden. Wine in a virtual desktop hands its
    // X window the keyboard only when the focus moves to it, which fails for a window not yet
    // mapped, and never again once it is: Esc would then go to whatever lies under the pointer.
    // Taken away and given back now that the window is on the screen, the focus moves for real.
    SetFocus(NULL);
    SetFocus(MainWindow);
    BuildTables();
    if constexpr (BitsPerPixel == 8) {
        InstallPalette();
    }

    // Every pending message is handled before the next frame; a frame is drawn only while the
    // window has the focus, one per refresh. Behind another window the loop sleeps until a message
    // comes.
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again, as every loop that takes the quit message does: the shutdown's own
                // calls then see it pending, so that the box of a failing shutdown step closes at
                // once instead of waiting for a user who asked to leave.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (GetFocus() != MainWindow) {
            WaitMessage();
        } else if (FrameIsDue()) {
            const FrameTarget target = LockFrame();
            if (target.TopRow != NULL) {
                WaitForRefresh();
                RenderFrame(target);
                UnlockFrame();
            } else {
                WaitARefresh();
            }
        }
    }

    RestoreMode();
    DestroyMainWindow();
    ReleaseDisplay();
    return static_cast<int>(msg.wParam);
}

// The process starts here, with no C runtime before it.
extern "C" void WINAPI WinMainCRTStartup()
{
    ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(NULL), NULL, NULL, SW_SHOWDEFAULT)));
}
