// The routes that talk to the X server themselves, on SDL's X11 windows. The framebuffer route on
// X11 does not use SDL's own X11 framebuffer, a segment open to every user that a signal can leave
// behind: an X11 window takes the X server's memory or none.
#include "sdl/sdl.h"

#include "sdl/window.h"
#include "x11/routes.h"

namespace native::sdl {

namespace {

x11::Target TargetOf(const Window& window) { return {&window, window.X11Connection, window.X11Window}; }

} // namespace

std::unique_ptr<Presenter> OpenXRender(DisplayWindow& shown, int depth, bool)
{
    const auto& window = static_cast<const Window&>(shown);
    return window.X11Connection != nullptr ? x11::OpenXRender(TargetOf(window), depth) : nullptr;
}

std::unique_ptr<Presenter> OpenX11Framebuffer(DisplayWindow& shown, int depth, bool)
{
    const auto& window = static_cast<const Window&>(shown);
    return window.X11Connection != nullptr ? x11::OpenFramebuffer(TargetOf(window), depth) : nullptr;
}

} // namespace native::sdl
