// The framebuffer route: the frame is scaled here, each source pixel widened to a block of whole
// screen pixels, into memory the window system shows as it is. Without a GPU to scale, this is
// still cheaper than any software renderer. The memory is the window's own framebuffer where SDL
// has one (X11: shared with the server), buffers in shared memory on Wayland
// (sdl_wayland_framebuffer.cpp), and elsewhere a streaming texture of the window's size in device
// pixels that a renderer copies one to one. (SDL's own texture stand-in for a framebuffer has the
// window's size in logical pixels, which a scaled output would enlarge into uneven blocks.)
#include "sdl_platform.h"

#include <algorithm>
#include <cstring>

namespace sdl_platform {

namespace {

constexpr int Width = ModeWidth;
constexpr int Height = ModeHeight;

enum class Memory { WindowSurface, Wayland, Texture };

struct FramebufferState {
    SDL_Window* Window = nullptr;
    Memory Kind = Memory::WindowSurface;
    SDL_Surface* Surface = nullptr; // the window's framebuffer, as last mapped
    SDL_Renderer* Renderer = nullptr; // the texture's
    SDL_Texture* Texture = nullptr;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    SDL_Rect Picture = {};
    // For each source column, how many screen columns show it; for each source row, the first
    // screen row that shows it (one more entry: the end of the picture).
    int ColumnRepeat[Width] = {};
    int RowStart[Height + 1] = {};
    int EvenRepeat = 0; // the columns' repeat where all are the same, else 0

    // The framebuffer's pixel format where it is not 0x00RRGGBB itself, and the palette in it.
    SDL_PixelFormat* Format = nullptr;
    std::uint32_t PaletteWords[PaletteSize] = {};
};
FramebufferState Buffer;

// Nearest scaling by pixel centres: screen pixel d shows source pixel ((2d + 1) * source) / (2 * screen).
void MapPicture(int screenWidth, int screenHeight)
{
    Buffer.ScreenWidth = screenWidth;
    Buffer.ScreenHeight = screenHeight;
    Buffer.Picture = PictureRect(screenWidth, screenHeight);
    std::fill(std::begin(Buffer.ColumnRepeat), std::end(Buffer.ColumnRepeat), 0);
    for (int x = 0; x < Buffer.Picture.w; ++x) {
        ++Buffer.ColumnRepeat[(2 * x + 1) * Width / (2 * Buffer.Picture.w)];
    }
    Buffer.EvenRepeat = Buffer.Picture.w % Width == 0 ? Buffer.Picture.w / Width : 0;
    int row = 0;
    for (int y = 0; y <= Height; ++y) {
        while (row < Buffer.Picture.h && (2 * row + 1) * Height / (2 * Buffer.Picture.h) < y) {
            ++row;
        }
        Buffer.RowStart[y] = row;
    }
}

bool IsXrgb(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000 && format->Gmask == 0x0000FF00 &&
           format->Bmask == 0x000000FF;
}

struct FromIndex {
    std::uint32_t operator()(std::uint8_t index) const { return Buffer.PaletteWords[index]; }
};
struct FromXrgb {
    std::uint32_t operator()(std::uint32_t word) const { return word; }
};
struct FromXrgbConverted {
    std::uint32_t operator()(std::uint32_t word) const
    {
        return SDL_MapRGB(Buffer.Format, static_cast<Uint8>(word >> 16), static_cast<Uint8>(word >> 8),
                          static_cast<Uint8>(word));
    }
};

// Widens one source row into words of the screen: each source pixel repeated as many times as
// screen columns show it. Whole-number scales, the usual case, get a loop of constant count.
template <int Repeat, typename SourcePixel, typename Convert>
void WidenEvenly(const SourcePixel* source, std::uint32_t* out, Convert convert)
{
    for (int x = 0; x < Width; ++x) {
        const std::uint32_t word = convert(source[x]);
        for (int n = 0; n < Repeat; ++n) {
            out[n] = word;
        }
        out += Repeat;
    }
}

template <typename SourcePixel, typename Convert>
void Widen(const SourcePixel* source, std::uint32_t* out, Convert convert)
{
    switch (Buffer.EvenRepeat) {
    case 1: return WidenEvenly<1>(source, out, convert);
    case 2: return WidenEvenly<2>(source, out, convert);
    case 3: return WidenEvenly<3>(source, out, convert);
    case 4: return WidenEvenly<4>(source, out, convert);
    case 5: return WidenEvenly<5>(source, out, convert);
    case 6: return WidenEvenly<6>(source, out, convert);
    default:
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t word = convert(source[x]);
            for (int n = Buffer.ColumnRepeat[x]; n > 0; --n) {
                *out++ = word;
            }
        }
    }
}

// Writes the picture into 32-bit memory whose top left is the picture's top left: each source row
// is widened once into the first screen row that shows it, which is then copied to the others.
template <typename SourcePixel, typename Convert>
void Scale(const Frame& frame, std::uint8_t* target, int targetPitch, Convert convert)
{
    const std::size_t rowBytes = static_cast<std::size_t>(Buffer.Picture.w) * 4;
    for (int y = 0; y < Height; ++y) {
        const int rows = Buffer.RowStart[y + 1] - Buffer.RowStart[y];
        if (rows == 0) {
            continue;
        }
        std::uint8_t* first = target + static_cast<std::ptrdiff_t>(Buffer.RowStart[y]) * targetPitch;
        Widen(reinterpret_cast<const SourcePixel*>(frame.Pixels + static_cast<std::ptrdiff_t>(y) * frame.Pitch),
              reinterpret_cast<std::uint32_t*>(first), convert);
        for (int r = 1; r < rows; ++r) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(r) * targetPitch, first, rowBytes);
        }
    }
}

void Draw(const Frame& frame, std::uint8_t* target, int targetPitch)
{
    if (frame.Depth == 8) {
        const std::uint32_t* colours = XrgbPalette(frame.Palette);
        for (int i = 0; i < PaletteSize; ++i) {
            Buffer.PaletteWords[i] = Buffer.Format == nullptr ? colours[i] : FromXrgbConverted{}(colours[i]);
        }
        Scale<std::uint8_t>(frame, target, targetPitch, FromIndex{});
    } else if (Buffer.Format == nullptr) {
        Scale<std::uint32_t>(frame, target, targetPitch, FromXrgb{});
    } else {
        Scale<std::uint32_t>(frame, target, targetPitch, FromXrgbConverted{});
    }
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
    Buffer = FramebufferState{};
}

bool OpenTexture(SDL_Window* window)
{
    Buffer.Renderer = SDL_CreateRenderer(window, -1, 0);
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

bool Open(SDL_Window* window, bool)
{
    Buffer.Window = window;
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
        bool fresh = false;
        std::uint8_t* base = LockWaylandFramebuffer(width, height, pitch, fresh);
        if (base == nullptr) {
            return nullptr;
        }
        if (fresh || width != Buffer.ScreenWidth || height != Buffer.ScreenHeight) {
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
        if (surface != Buffer.Surface || surface->w != Buffer.ScreenWidth || surface->h != Buffer.ScreenHeight) {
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
    if (Buffer.Texture == nullptr || width != Buffer.ScreenWidth || height != Buffer.ScreenHeight) {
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
        ShowWaylandFramebuffer();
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
    std::uint8_t* topLeft = frame != nullptr ? Lock(repaintAll, pitch) : nullptr;
    if (topLeft == nullptr) {
        return;
    }
    Draw(*frame, topLeft, pitch);
    Show(repaintAll);
}

bool WaitsForBlank() { return false; }

} // namespace

const PresentingRoute FramebufferRoute = {"framebuffer", Open, Present, WaitsForBlank, Close};

} // namespace sdl_platform
