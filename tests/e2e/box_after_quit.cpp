// A fatal box of the shutdown, on the SDL stand-in: PostQuitMessage, as the main loop does when it
// takes the quit message, then a box owned by a shown window, then the quit message taken once
// more. Ends with the quit message's code; the box must not wait for anybody.
#include <windows.h>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = hInstance;
    windowClass.lpszClassName = "Velmora";
    RegisterClassExA(&windowClass);
    const HWND window = CreateWindowExA(0, "Velmora", "Velmora", WS_POPUP, 0, 0, 320, 200, NULL, NULL, hInstance, NULL);
    ShowWindow(window, nCmdShow);

    PostQuitMessage(7);
    MessageBoxA(window, "Couldn't restore displaymode", "Velmora", MB_OK);
    MSG msg;
    if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) || msg.message != WM_QUIT) {
        return 1; // the box took the quit message for good
    }
    return static_cast<int>(msg.wParam);
}

extern "C" void WINAPI WinMainCRTStartup()
{
    ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(NULL), NULL, NULL, SW_SHOWDEFAULT)));
}
