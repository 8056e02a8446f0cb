// The one place that chooses: which back end shows the windows (the first of a table that opens),
// and which route presents the frame (the first of that back end's routes that opens, or the one
// PLASMA_SDL_ROUTE names, and the next one once the renderer's sync turns out not to keep to the
// display). What the Win32 face asks of the window system goes through here.
#pragma once

#include "backend.h"

namespace native {

// The back end, chosen at the first call: the own Wayland client, SDL, or none where there is no
// display to show anything on.
BackEnd& WindowSystem();
// Whether the back end shows anything at all.
bool WindowSystemDisplays();
// At the process's end: gives the window system back what SDL holds, where it was loaded.
void LeaveWindowSystem();
// Reads what the window system has sent, without waiting. framesShown: frames were presented
// since the last call.
void PumpWindowSystem(bool framesShown);

// Takes over the window's picture for frames of that depth, by the first route that opens.
bool OpenPresenter(DisplayWindow& window, int depth);
void ClosePresenter();
// Once the window is on the screen: keeps the route, or takes the next; true where it took another.
bool SettlePresenter();
// Puts the frame on the window; repaintAll: the whole window anew, black around the picture.
void Present(const Frame& frame, bool repaintAll);
// The route's memory for the surface (see Presenter::Canvas), null where it has none.
std::uint8_t* PresenterCanvas(int depth, LONG pitch);
// Returns once the canvas can be written again (at once where there is none).
void AwaitCanvasRead();
// Whether the last present returned as the vertical blank began, nothing being presented since the
// last wait: the blank is there.
bool BlankReachedByPresenting();
// The presenter that has asked the display to say when it wants the next picture and not heard
// yet, null if none.
Presenter* PresenterAwaitingDisplay();

} // namespace native
