// The presenting routes that talk to the X server themselves, on an X11 window: the X server
// scaling the frame through its RENDER extension (xrender_route.cpp), and the frame scaled here
// into an image the server copies into the window (framebuffer.cpp).
#pragma once

#include "backend.h"

#include <X11/Xlib.h>

#include <memory>

namespace native::x11 {

// The window as the presenter needs it: its size from the back end that shows it, its X11 side.
struct Target {
    const DisplayWindow* Shown = nullptr;
    Display* Connection = nullptr;
    ::Window Window = 0;
};

std::unique_ptr<Presenter> OpenXRender(const Target& target, int depth);
std::unique_ptr<Presenter> OpenFramebuffer(const Target& target, int depth);

} // namespace native::x11
