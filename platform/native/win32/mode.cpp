#include "win32/mode.h"

#include "backends.h"
#include "win32/face.h"
#include "win32/picture.h"

namespace native {

void GiveModeBack()
{
    if (TheDirectDraw.Depth == 0) {
        return;
    }
    ClosePresenter();
    if (const Window* window = FindWindow(TheDirectDraw.Exclusive); window != nullptr && window->Shown != nullptr) {
        window->Shown->Cover(false);
    }
    TheDirectDraw.Depth = 0;
    // The canvas went with the route. Memory keeps its value, never read again with no mode, so
    // that an Unlock of the surface locked before still names it and hears the surface is lost.
    TheDirectDraw.OnCanvas = false;
    // The memory of a mode goes with it.
    TheDirectDraw.Lost = true;
}

void OnShown(HWND hwnd)
{
    if (hwnd != TheDirectDraw.Exclusive || TheDirectDraw.Depth == 0) {
        return;
    }
    ShowStandingPicture(hwnd);
    if (SettlePresenter()) {
        ShowStandingPicture(hwnd);
    }
}

void OnWindowDestroyed(HWND hwnd)
{
    if (hwnd == TheDirectDraw.Exclusive) {
        GiveModeBack();
        TheDirectDraw.Exclusive = NULL;
    }
}

} // namespace native
