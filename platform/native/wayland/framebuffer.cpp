#include "wayland/framebuffer.h"

#include "wayland/client.h"
#include "wayland/toplevel.h"

namespace native::wayland {

void Framebuffer::Present(const Frame& frame, bool)
{
    int width = 0;
    int height = 0;
    if (!BufferSize(width, height)) {
        return;
    }
    int pitch = 0;
    bool black = false;
    std::uint8_t* base = Pictures.Lock(width, height, pitch, black);
    if (base == nullptr) {
        return;
    }
    // The buffers are black where the picture is not (the kernel's zeros): the bars need no
    // painting, at any size.
    if (width != WindowWidth || height != WindowHeight) {
        WindowWidth = width;
        WindowHeight = height;
        Picture = MapScaling(width, height);
    }
    // A black picture (the first one) in a buffer still black needs no drawing.
    if (!(black && Black(frame))) {
        DrawScaled(frame, base + static_cast<std::ptrdiff_t>(Picture.y) * pitch + Picture.x * 4, pitch, nullptr);
        black = false;
    }
    Pictures.Show(PictureSurface(), black);
}

namespace {

// The toplevel's surface, sized by the toplevel itself (its buffer scale or viewport).
class ToplevelFramebuffer final : public Framebuffer {
public:
    explicit ToplevelFramebuffer(Toplevel& window)
        : Framebuffer(window.Owner.Connection.Display, window.Owner.Shm), Window(window)
    {
    }

private:
    bool BufferSize(int& width, int& height) override { return Window.PixelSize(width, height); }
    wl_surface* PictureSurface() override { return Window.Surface; }

    Toplevel& Window;
};

} // namespace

std::unique_ptr<Presenter> OpenFramebuffer(DisplayWindow& toplevel, int, bool)
{
    return std::make_unique<ToplevelFramebuffer>(static_cast<Toplevel&>(toplevel));
}

} // namespace native::wayland
