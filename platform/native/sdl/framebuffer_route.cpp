// The framebuffer route where SDL's window is no X11 one: the frame is scaled here, each source
// pixel widened to a block of whole screen pixels, into memory the window system shows as it is.
// Without a GPU to scale, this is still cheaper than any software renderer. SDL's own framebuffer
// of the window where SDL has one, and elsewhere (after the buffers on SDL's Wayland window,
// wayland_framebuffer.cpp) a streaming texture of the window's size in device pixels that a renderer copies one to one. (SDL's
// own texture stand-in for a framebuffer has the window's size in logical pixels, which a scaled
// output would enlarge into uneven blocks.)
#include "sdl/sdl.h"

#include "sdl/window.h"
#include "sdl/word_format.h"
#include "trace.h"

#include <cstring>

namespace native::sdl {

namespace {

bool IsXrgb(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000 && format->Gmask == 0x0000FF00 &&
           format->Bmask == 0x000000FF;
}

// SDL's window framebuffer, made anew whenever the window changes size.
class WindowFramebuffer final : public Presenter {
public:
    WindowFramebuffer(Window& window, const SDL_PixelFormat* format) : Shown(window)
    {
        if (!IsXrgb(format)) {
            Format = WordFormatOf(*format);
            Xrgb = false;
        }
    }

    void Present(const Frame& frame, bool repaintAll) override
    {
        SDL_Surface* surface = SDL_GetWindowSurface(Shown.Sdl);
        if (surface == nullptr) {
            return;
        }
        if (surface != Surface || surface->w != WindowWidth || surface->h != WindowHeight) {
            Surface = surface;
            WindowWidth = surface->w;
            WindowHeight = surface->h;
            Picture = MapScaling(surface->w, surface->h);
            repaintAll = true;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            return;
        }
        auto* base = static_cast<std::uint8_t*>(surface->pixels);
        if (repaintAll) {
            for (int y = 0; y < surface->h; ++y) {
                std::memset(base + static_cast<std::ptrdiff_t>(y) * surface->pitch, 0,
                            static_cast<std::size_t>(surface->w) * 4);
            }
        }
        DrawScaled(frame, base + static_cast<std::ptrdiff_t>(Picture.y) * surface->pitch + Picture.x * 4, surface->pitch,
                   Xrgb ? nullptr : &Format);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        if (repaintAll) {
            SDL_UpdateWindowSurface(Shown.Sdl);
        } else {
            const SDL_Rect area = {Picture.x, Picture.y, Picture.w, Picture.h};
            SDL_UpdateWindowSurfaceRects(Shown.Sdl, &area, 1);
        }
    }

private:
    Window& Shown;
    WordFormat Format; // the framebuffer's, where it is not 0x00RRGGBB itself
    bool Xrgb = true;
    SDL_Surface* Surface = nullptr; // as last mapped
    int WindowWidth = 0;
    int WindowHeight = 0;
    Rect Picture = {};
};

// A streaming texture of the window's size in device pixels, which the renderer copies one to one.
class TextureFramebuffer final : public Presenter {
public:
    explicit TextureFramebuffer(Window& window) : Shown(window) {}
    ~TextureFramebuffer() override
    {
        if (Texture != nullptr) {
            SDL_DestroyTexture(Texture);
        }
        if (Renderer != nullptr) {
            SDL_DestroyRenderer(Renderer);
        }
    }

    bool Open()
    {
        Renderer = SDL_CreateRenderer(Shown.Sdl, -1, 0);
        Shown.Renew();
        if (Renderer == nullptr) {
            Trace("no renderer for a framebuffer texture: %s", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(Renderer, &info) == 0) {
            Trace("framebuffer texture on the %s renderer", info.name);
        }
        return true;
    }

    void Present(const Frame& frame, bool repaintAll) override
    {
        int pitch = 0;
        std::uint8_t* topLeft = Lock(repaintAll, pitch);
        if (topLeft == nullptr) {
            return;
        }
        DrawScaled(frame, topLeft, pitch, nullptr);
        SDL_UnlockTexture(Texture);
        SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
        SDL_RenderPresent(Renderer);
    }

private:
    // Where the frame goes this time: the picture's top left in the texture, rows pitch bytes
    // apart; null where there is nothing to draw on. A change of size maps the picture anew, and
    // the whole texture is then repainted.
    std::uint8_t* Lock(bool repaintAll, int& pitch)
    {
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
            return nullptr;
        }
        if (Texture == nullptr || width != WindowWidth || height != WindowHeight) {
            if (Texture != nullptr) {
                SDL_DestroyTexture(Texture);
            }
            Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (Texture == nullptr) {
                return nullptr;
            }
            SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
            WindowWidth = width;
            WindowHeight = height;
            Picture = MapScaling(width, height);
            repaintAll = true;
        }
        void* pixels = nullptr;
        if (repaintAll) {
            // The texture keeps what it was given; the bars need painting only once.
            if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0) {
                return nullptr;
            }
            for (int y = 0; y < height; ++y) {
                std::memset(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, 0,
                            static_cast<std::size_t>(width) * 4);
            }
            return static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(Picture.y) * pitch + Picture.x * 4;
        }
        const SDL_Rect area = {Picture.x, Picture.y, Picture.w, Picture.h};
        if (SDL_LockTexture(Texture, &area, &pixels, &pitch) != 0) {
            return nullptr;
        }
        return static_cast<std::uint8_t*>(pixels);
    }

    Window& Shown;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int WindowWidth = 0;
    int WindowHeight = 0;
    Rect Picture = {};
};

} // namespace

std::unique_ptr<Presenter> OpenWindowFramebuffer(DisplayWindow& shown, int, bool)
{
    auto& window = static_cast<Window&>(shown);
    if (window.X11Connection != nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window.Sdl);
    if (surface == nullptr) {
        return nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
        Trace("no usable window framebuffer: not 32 bits");
        return nullptr;
    }
    return std::make_unique<WindowFramebuffer>(window, surface->format);
}

std::unique_ptr<Presenter> OpenTextureFramebuffer(DisplayWindow& shown, int, bool)
{
    auto& window = static_cast<Window&>(shown);
    // Where SDL has a framebuffer of its own, that one or none.
    if (window.X11Connection != nullptr || SDL_GetWindowSurface(window.Sdl) != nullptr) {
        return nullptr;
    }
    Trace("no window framebuffer: %s", SDL_GetError());
    auto route = std::make_unique<TextureFramebuffer>(window);
    if (!route->Open()) {
        return nullptr;
    }
    return route;
}

} // namespace native::sdl
