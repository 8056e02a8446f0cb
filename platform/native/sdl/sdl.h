// The SDL parts as the table of back ends sees them (backends.cpp): SDL's video as a back end, and
// the routes it offers. SDL2 itself is loaded at the stand-in's first call of it (library.cpp).
#pragma once

#include "backend.h"

#include <memory>

namespace native::sdl {

// SDL's video on a real display, by the drivers that SDL_VIDEODRIVER names, or else Wayland where a
// compositor fit for a toplevel answered and X11 where DISPLAY is set; null where there is none.
// SDL's silent fall-back to its offscreen or dummy driver counts as none unless SDL_VIDEODRIVER
// asked for it.
std::unique_ptr<BackEnd> StartVideo(const char* requested, bool compositorFit);
// Whether a GPU could draw here, judged without loading a GL driver: a GPU device, and no request
// for software GL (renderer_route.cpp).
bool GpuMayDraw();
// SDL_Quit, where SDL was loaded.
void QuitIfLoaded();

// The routes on SDL's windows. The renderer with the driver's vertical sync, where the driver draws
// in hardware and truly syncs (renderer_route.cpp).
std::unique_ptr<Presenter> OpenRenderer(DisplayWindow& window, int depth, bool forced);
// On X11, the X server scaling the frame (x11/xrender_route.cpp), and the frame scaled here into an
// image the server shows (x11/framebuffer.cpp): x11_routes.cpp.
std::unique_ptr<Presenter> OpenXRender(DisplayWindow& window, int depth, bool forced);
std::unique_ptr<Presenter> OpenX11Framebuffer(DisplayWindow& window, int depth, bool forced);
// Elsewhere the frame scaled here into SDL's own window framebuffer, into buffers on SDL's Wayland
// window, or into a streaming texture that a renderer copies one to one (framebuffer_route.cpp,
// wayland_framebuffer.cpp).
std::unique_ptr<Presenter> OpenWindowFramebuffer(DisplayWindow& window, int depth, bool forced);
std::unique_ptr<Presenter> OpenWaylandFramebuffer(DisplayWindow& window, int depth, bool forced);
std::unique_ptr<Presenter> OpenTextureFramebuffer(DisplayWindow& window, int depth, bool forced);

} // namespace native::sdl
