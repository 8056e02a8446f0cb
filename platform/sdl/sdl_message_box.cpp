// Message boxes: always on stderr, and in a box where somebody can see one.
#include "sdl_platform.h"

#include <cstdio>

using namespace sdl_platform;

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
    // Without a display nobody could dismiss the box: the program must not wait for that. One
    // that cannot be reached counts as none.
    if (!OpenVideo()) {
        return IdOk;
    }
    // A full-screen window would hide the box, and a hidden box would never be dismissed.
    SDL_Window* owner = nullptr;
    if (Window* window = FindWindow(hWnd); window != nullptr && Displayed(*window)) {
        if (TheDirectDraw.Exclusive == hWnd && window->Visible) {
            if (window->Sdl != nullptr) {
                SDL_HideWindow(window->Sdl);
            } else {
                ShowToplevel(false);
            }
        } else if (window->Visible) {
            owner = window->Sdl;
        }
    }
    // Fails at once where the display cannot be reached; the text is on stderr then.
    SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                IdOk, "OK"};
    SDL_MessageBoxColorScheme colours;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, owner, caption, text, 1, &ok,
                                 PlainBoxColours(colours) ? &colours : nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&box, &pressed);
    return IdOk;
}
