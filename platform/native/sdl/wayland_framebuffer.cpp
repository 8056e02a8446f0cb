// The framebuffer route on SDL's Wayland window, where SDL's Wayland driver runs for the renderer
// route and that route fell back (or PLASMA_SDL_OWN_WAYLAND=0 asked for SDL's window): buffers in
// shared memory of the window's size in device pixels (wayland/framebuffer.h) on SDL's surface, its
// buffer scale set by SDL, or at a fractional scale on a subsurface of our own over it
// (wayland/subsurface.h). The buffers' events come to our queue on SDL's connection, so that SDL's
// dispatching never runs our listeners.
#include "sdl/sdl.h"

#include "sdl/window.h"
#include "wayland/framebuffer.h"
#include "wayland/subsurface.h"

namespace native::sdl {

namespace {

class WaylandFramebuffer final : public wayland::Framebuffer {
public:
    explicit WaylandFramebuffer(Window& window) : Framebuffer(window.WaylandDisplay, nullptr), Shown(window) {}

    bool Open()
    {
        if (!Bound.Bind(Pictures.Connection)) {
            return false;
        }
        Pictures.Shm = Bound.Shm;
        Scaled.Attach(Bound, Pictures.Connection.Queue, Shown.WaylandSurface);
        return true;
    }

private:
    bool BufferSize(int& width, int& height) override
    {
        SDL_GetWindowSizeInPixels(Shown.Sdl, &width, &height);
        if (width <= 0 || height <= 0) {
            return false;
        }
        // A preferred scale that came with the last reading of the connection.
        Pictures.Connection.Dispatch();
        if (Scaled.Surface == nullptr) {
            return true;
        }
        int logicalWidth = 0;
        int logicalHeight = 0;
        SDL_GetWindowSize(Shown.Sdl, &logicalWidth, &logicalHeight);
        return Scaled.Place(width, height, logicalWidth, logicalHeight);
    }

    wl_surface* PictureSurface() override { return Scaled.Surface != nullptr ? Scaled.Surface : Shown.WaylandSurface; }

    Window& Shown;
    wayland::Globals Bound;
    wayland::ScaledSubsurface Scaled;
};

} // namespace

std::unique_ptr<Presenter> OpenWaylandFramebuffer(DisplayWindow& shown, int, bool)
{
    auto& window = static_cast<Window&>(shown);
    if (window.WaylandDisplay == nullptr) {
        return nullptr;
    }
    auto route = std::make_unique<WaylandFramebuffer>(window);
    if (!route->Open()) {
        return nullptr;
    }
    // SDL's Wayland driver loads GL for every window that is not for Vulkan, here perhaps a
    // software rasterizer with its pool of threads, which these buffers do not need.
    SDL_GL_UnloadLibrary();
    return route;
}

} // namespace native::sdl
