// The framebuffer route on Wayland: the frame scaled here into buffers in shared memory of the
// window's size in device pixels, which the compositor shows as they are, also on a scaled output.
// On the own toplevel (framebuffer.cpp), and on SDL's Wayland window (sdl/wayland_framebuffer.cpp).
#pragma once

#include "backend.h"
#include "wayland/buffers.h"

namespace native::wayland {

class Framebuffer : public Presenter {
public:
    Framebuffer(wl_display* display, wl_shm* shm) : Pictures(display, shm) {}
    ~Framebuffer() override = default;

    void Present(const Frame& frame, bool repaintAll) override;
    // A Wayland compositor says when it wants the next picture: then it has shown the last one.
    bool AwaitsDisplay() override { return Pictures.AwaitsFrame(); }
    bool AwaitDisplay(std::int64_t deadlineNs) override
    {
        return Pictures.Connection.ReadUntil(deadlineNs, [this] { return !Pictures.AwaitsFrame(); });
    }
    void ForgetDisplay() override { Pictures.ForgetFrame(); }

protected:
    // The window's size in device pixels, the size the buffers take; false where it has none yet.
    virtual bool BufferSize(int& width, int& height) = 0;
    // The surface the pictures go on.
    virtual wl_surface* PictureSurface() = 0;

    Buffers Pictures;

private:
    int WindowWidth = 0; // as last mapped
    int WindowHeight = 0;
    Rect Picture = {};
};

// The route on the own client's toplevel.
std::unique_ptr<Presenter> OpenFramebuffer(DisplayWindow& toplevel, int depth, bool forced);

} // namespace native::wayland
