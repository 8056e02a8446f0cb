// The X11 side of an SDL window, for the stand-in's own X11 calls.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

namespace sdl_platform {

// The X11 connection and window behind an SDL window; false where it is no X11 window.
bool X11WindowOf(SDL_Window* window, Display*& connection, ::Window& x11Window);

} // namespace sdl_platform
