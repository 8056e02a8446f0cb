// Message boxes: always on stderr, and in a box where somebody can see one.
#include "backends.h"
#include "win32/face.h"
#include "win32/queue.h"

#include <cstdio>

using namespace native;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT)
{
    const char* text = lpText != NULL ? lpText : "";
    const char* caption = lpCaption != NULL ? lpCaption : "Error";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);

    constexpr int IdOk = 1; // the OK button's answer, also when no box could be shown
    // As on Windows, a pending quit message ends the box's modal loop before anybody could see
    // it, and stays pending.
    if (QuitPending()) {
        return IdOk;
    }
    BackEnd& windowSystem = WindowSystem();
    // A full-screen window would hide the box, and a hidden box would never be dismissed.
    DisplayWindow* owner = nullptr;
    if (Window* window = FindWindow(hWnd); window != nullptr && window->Shown != nullptr && window->Visible) {
        if (TheDirectDraw.Exclusive == hWnd) {
            window->Shown->Show(false);
        } else {
            owner = window->Shown.get();
        }
    }
    // Fails at once where the display cannot be reached; the text is on stderr then. Without a
    // display nobody could dismiss the box: there is none.
    windowSystem.ShowMessageBox(caption, text, owner);
    return IdOk;
}
