// Which X11 visual SDL's windows get, asked of SDL's X11 driver through its hints. Tools that read
// the screen (xwd, ImageMagick's import) read a window whose visual differs from its neighbours' on
// its own, one request per visible rectangle, and a frame presented between two of those requests
// shows as two frames in one picture: so the screen's own visual (x11/window.h tells the rest).
#pragma once

namespace native::sdl {

class Window;

// Before video opens: windows of the screen's TrueColor visual (SDL's default is a DirectColor one
// where the server offers it).
void PreferScreenVisual();
// Once video is open, before the first window: on a screen of 8 bits whose own visual is one of
// colour indexes, that visual, not the 3-3-2 TrueColor one SDL takes there.
void PreferIndexedScreenVisual();
// For the window SDL makes anew for a GL renderer, the screen's own visual (false where the window
// is no X11 one); forgetting it lets SDL choose, where that visual has no GL.
bool PreferScreenVisualForGl(const Window& window);
void ForgetVisualForGl();

} // namespace native::sdl
