// What an X11 window of the stand-in needs beyond what SDL does for it.
//
// To be read like the rest of the screen. Tools that read the screen (xwd, ImageMagick's import)
// read a window whose visual or colormap differs from its neighbours' on its own, one request per
// visible rectangle, and a frame presented between two of those requests shows as two frames in
// one picture. So the window gets the screen's own colormap instead of a private one of the same
// visual (and the screen's visual, which SDL is asked for: sdl/visuals.cpp).
//
// To be full screen without a wait: SDL asks the window manager for full screen again as the window
// is mapped and then waits up to 100 ms for the window to change, which it never does where the
// window covers the screen already or no window manager runs. The state is set here instead, on the
// window before it is mapped, where window managers read it; the window covers the screen by its own
// position and size as well.
#pragma once

#include <X11/Xlib.h>

namespace native::x11 {

// A window of the screen's own visual gets the screen's colormap.
void ShareScreenColormap(Display* connection, ::Window window);
// The full-screen state, on a window not yet mapped.
void SetFullScreenState(Display* connection, ::Window window, bool fullScreen);

} // namespace native::x11
