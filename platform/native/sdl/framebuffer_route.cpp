// The framebuffer route: the frame is scaled here, each source pixel widened to a block of whole
// screen pixels, into memory the window system shows as it is. Without a GPU to scale, this is
// still cheaper than any software renderer. The memory is shared with the server on X11
// (sdl_x11_framebuffer.cpp), buffers in shared memory on Wayland (sdl_wayland_framebuffer.cpp),
// for SDL's windows and the stand-in's own toplevel alike, the window's own framebuffer where SDL
// has one elsewhere, and elsewhere still a streaming texture of the window's size in device pixels
// that a renderer copies one to one. (SDL's own texture stand-in for a framebuffer has the window's
// size in logical pixels, which a scaled output would enlarge into uneven blocks.)
#include "stand_in.h"

#include <cstring>

namespace sdl_platform {

namespace {

enum class Memory { WindowSurface, X11, Wayland, Texture };

struct FramebufferState {
    SDL_Window* Window = nullptr;
    Memory Kind = Memory::WindowSurface;
    SDL_Surface* Surface = nullptr; // the window's framebuffer, as last mapped
    SDL_Renderer* Renderer = nullptr; // the texture's
    SDL_Texture* Texture = nullptr;
    int WindowWidth = 0; // as last mapped
    int WindowHeight = 0;
    SDL_Rect Picture = {};
    SDL_PixelFormat* Format = nullptr; // the framebuffer's, where it is not 0x00RRGGBB itself
    bool WaylandBlack = false;         // the Wayland buffer locked is black throughout
};
FramebufferState Buffer;

bool IsXrgb(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000 && format->Gmask == 0x0000FF00 &&
           format->Bmask == 0x000000FF;
}

// Whether every pixel of the frame is black (it stops at the first that is not: at once for a
// frame of the plasma).
bool Black(const Frame& frame)
{
    if (frame.Depth != 32) {
        return false;
    }
    for (int y = 0; y < ModeHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch);
        for (int x = 0; x < ModeWidth; ++x) {
            if ((row[x] & 0x00FFFFFF) != 0) {
                return false;
            }
        }
    }
    return true;
}

void MapPicture(int windowWidth, int windowHeight)
{
    Buffer.WindowWidth = windowWidth;
    Buffer.WindowHeight = windowHeight;
    Buffer.Picture = MapScaling(windowWidth, windowHeight);
}

void Close()
{
    if (Buffer.Format != nullptr) {
        SDL_FreeFormat(Buffer.Format);
    }
    if (Buffer.Texture != nullptr) {
        SDL_DestroyTexture(Buffer.Texture);
    }
    if (Buffer.Renderer != nullptr) {
        SDL_DestroyRenderer(Buffer.Renderer);
    }
    if (Buffer.Kind == Memory::Wayland) {
        CloseWaylandFramebuffer();
    }
    if (Buffer.Kind == Memory::X11) {
        CloseX11Framebuffer();
    }
    Buffer = FramebufferState{};
}

bool OpenTexture(SDL_Window* window)
{
    Buffer.Renderer = SDL_CreateRenderer(window, -1, 0);
    RenewWindowState(window);
    if (Buffer.Renderer == nullptr) {
        Trace("no renderer for a framebuffer texture: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(Buffer.Renderer, &info) == 0) {
        Trace("framebuffer texture on the %s renderer", info.name);
    }
    return true;
}

bool Open(SDL_Window* window, int depth, bool)
{
    Buffer.Window = window;
    if (window == nullptr) {
        // The stand-in's own Wayland toplevel.
        if (!OpenWaylandFramebuffer(nullptr)) {
            Close();
            return false;
        }
        Buffer.Kind = Memory::Wayland;
        return true;
    }
    // Not SDL's own X11 framebuffer, a segment open to every user that a signal can leave behind.
    if (IsX11Window(window)) {
        Buffer.Kind = Memory::X11;
        if (!OpenX11Framebuffer(window, depth)) {
            Buffer = FramebufferState{};
            return false;
        }
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
        if (surface->format->BytesPerPixel != 4) {
            Trace("no usable window framebuffer: not 32 bits");
            Close();
            return false;
        }
        if (!IsXrgb(surface->format)) {
            Buffer.Format = SDL_AllocFormat(surface->format->format);
        }
        return true;
    }
    if (OpenWaylandFramebuffer(window)) {
        Buffer.Kind = Memory::Wayland;
        // SDL's Wayland driver loads GL for every window that is not for Vulkan, here perhaps a
        // software rasterizer with its pool of threads, which these buffers do not need.
        SDL_GL_UnloadLibrary();
        return true;
    }
    Trace("no window framebuffer: %s", SDL_GetError());
    Buffer.Kind = Memory::Texture;
    if (!OpenTexture(window)) {
        Close();
        return false;
    }
    return true;
}

// Where the frame goes this time: the picture's top left in the memory, rows pitch bytes apart;
// null where there is nothing to draw on. A change of size maps the picture anew, and everything
// is then repainted.
std::uint8_t* Lock(bool& repaintAll, int& pitch)
{
    if (Buffer.Kind == Memory::Wayland) {
        int width = 0;
        int height = 0;
        std::uint8_t* base = LockWaylandFramebuffer(width, height, pitch, Buffer.WaylandBlack);
        if (base == nullptr) {
            return nullptr;
        }
        if (width != Buffer.WindowWidth || height != Buffer.WindowHeight) {
            MapPicture(width, height);
        }
        return base + static_cast<std::ptrdiff_t>(Buffer.Picture.y) * pitch + Buffer.Picture.x * 4;
    }
    if (Buffer.Kind == Memory::WindowSurface) {
        // The window's framebuffer is made anew whenever the window changes size.
        SDL_Surface* surface = SDL_GetWindowSurface(Buffer.Window);
        if (surface == nullptr) {
            return nullptr;
        }
        if (surface != Buffer.Surface || surface->w != Buffer.WindowWidth || surface->h != Buffer.WindowHeight) {
            Buffer.Surface = surface;
            MapPicture(surface->w, surface->h);
            repaintAll = true;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            return nullptr;
        }
        auto* base = static_cast<std::uint8_t*>(surface->pixels);
        if (repaintAll) {
            for (int y = 0; y < surface->h; ++y) {
                std::memset(base + static_cast<std::ptrdiff_t>(y) * surface->pitch, 0,
                            static_cast<std::size_t>(surface->w) * 4);
            }
        }
        pitch = surface->pitch;
        return base + static_cast<std::ptrdiff_t>(Buffer.Picture.y) * pitch + Buffer.Picture.x * 4;
    }
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(Buffer.Renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return nullptr;
    }
    if (Buffer.Texture == nullptr || width != Buffer.WindowWidth || height != Buffer.WindowHeight) {
        if (Buffer.Texture != nullptr) {
            SDL_DestroyTexture(Buffer.Texture);
        }
        Buffer.Texture = SDL_CreateTexture(Buffer.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                           height);
        if (Buffer.Texture == nullptr) {
            return nullptr;
        }
        SDL_SetTextureScaleMode(Buffer.Texture, SDL_ScaleModeNearest);
        MapPicture(width, height);
        repaintAll = true;
    }
    void* pixels = nullptr;
    if (repaintAll) {
        // The texture keeps what it was given; the bars need painting only once.
        if (SDL_LockTexture(Buffer.Texture, nullptr, &pixels, &pitch) != 0) {
            return nullptr;
        }
        for (int y = 0; y < height; ++y) {
            std::memset(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, 0,
                        static_cast<std::size_t>(width) * 4);
        }
        return static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(Buffer.Picture.y) * pitch +
               Buffer.Picture.x * 4;
    }
    if (SDL_LockTexture(Buffer.Texture, &Buffer.Picture, &pixels, &pitch) != 0) {
        return nullptr;
    }
    return static_cast<std::uint8_t*>(pixels);
}

void Show(bool repaintAll)
{
    if (Buffer.Kind == Memory::Wayland) {
        ShowWaylandFramebuffer(Buffer.WaylandBlack);
        return;
    }
    if (Buffer.Kind == Memory::WindowSurface) {
        if (SDL_MUSTLOCK(Buffer.Surface)) {
            SDL_UnlockSurface(Buffer.Surface);
        }
        if (repaintAll) {
            SDL_UpdateWindowSurface(Buffer.Window);
        } else {
            SDL_UpdateWindowSurfaceRects(Buffer.Window, &Buffer.Picture, 1);
        }
        return;
    }
    SDL_UnlockTexture(Buffer.Texture);
    SDL_RenderCopy(Buffer.Renderer, Buffer.Texture, nullptr, nullptr);
    SDL_RenderPresent(Buffer.Renderer);
}

void Present(const Frame* frame, bool repaintAll)
{
    int pitch = 0;
    if (Buffer.Kind == Memory::X11) {
        if (frame != nullptr) {
            PresentX11Framebuffer(*frame, repaintAll);
        }
        return;
    }
    std::uint8_t* topLeft = frame != nullptr ? Lock(repaintAll, pitch) : nullptr;
    if (topLeft == nullptr) {
        return;
    }
    // A black picture (the first one) in a buffer still black needs no drawing.
    if (!(Buffer.WaylandBlack && Black(*frame))) {
        DrawScaled(*frame, topLeft, pitch, Buffer.Format);
        Buffer.WaylandBlack = false;
    }
    Show(repaintAll);
}

bool WaitsForBlank() { return false; }

// A Wayland compositor says when it wants the next picture: then it has shown the last one.
bool WaitForRefresh() { return Buffer.Kind == Memory::Wayland && WaitForWaylandFrame(); }

} // namespace

const PresentingRoute FramebufferRoute = {"framebuffer", Open, Present, WaitsForBlank, Close, nullptr, nullptr, false,
                                          WaitForRefresh};

} // namespace sdl_platform
