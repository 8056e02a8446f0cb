// Putting the 320 x 200 screen on the window: colours, scaling to the largest centred 4:3
// rectangle with each pixel a sharp block, and black around it.
//
// Three ways. Where the driver draws in hardware and truly syncs to the display, a streaming
// texture is scaled by the renderer and presenting waits for the vertical blank. Otherwise (a
// software rasterizer, Xvfb) the clock paces the frames, and on X11 the X server scales the frame
// (sdl_x11_render.cpp); elsewhere the pixels are scaled here, straight into the window's
// framebuffer, which is still cheaper than any software renderer.
#include "sdl_platform.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl_platform {

namespace {

constexpr int Width = 320;
constexpr int Height = 200;

enum class Route { None, Renderer, XRender, Framebuffer };

struct Presenter {
    Route Via = Route::None;
    SDL_Window* Window = nullptr;

    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    bool SyncConfirmed = false;

    SDL_Surface* Framebuffer = nullptr;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    SDL_Rect Picture = {};
    // For each source column, how many screen columns show it; for each source row, the first
    // screen row that shows it (one more entry: the end of the picture).
    int ColumnRepeat[Width] = {};
    int RowStart[Height + 1] = {};
    int EvenRepeat = 0;             // the columns' repeat where all are the same, else 0
    bool RepaintAll = true;

    // Screen pixels of the native format: the palette's, and how 0x00RRGGBB words are moved.
    std::uint32_t PaletteWords[256] = {};
    PALETTEENTRY PaletteSeen[256] = {};
    bool PaletteKnown = false;
    SDL_PixelFormat* Format = nullptr; // null: the native format is 0x00RRGGBB itself
};
Presenter P;

// Nearest scaling by pixel centres: screen pixel d shows source pixel ((2d + 1) * source) / (2 * screen).
void MapPicture(int screenWidth, int screenHeight)
{
    P.ScreenWidth = screenWidth;
    P.ScreenHeight = screenHeight;
    P.Picture = PictureRect(screenWidth, screenHeight);
    std::fill(std::begin(P.ColumnRepeat), std::end(P.ColumnRepeat), 0);
    for (int x = 0; x < P.Picture.w; ++x) {
        ++P.ColumnRepeat[(2 * x + 1) * Width / (2 * P.Picture.w)];
    }
    P.EvenRepeat = P.Picture.w % Width == 0 ? P.Picture.w / Width : 0;
    int row = 0;
    for (int y = 0; y <= Height; ++y) {
        while (row < P.Picture.h && (2 * row + 1) * Height / (2 * P.Picture.h) < y) {
            ++row;
        }
        P.RowStart[y] = row;
    }
}

bool IsNativeXrgb(const SDL_PixelFormat* format)
{
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000 && format->Gmask == 0x0000FF00 &&
           format->Bmask == 0x000000FF;
}

std::uint32_t NativeOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (P.Format == nullptr) {
        return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
    }
    return SDL_MapRGB(P.Format, red, green, blue);
}

void UpdatePaletteWords(const PALETTEENTRY* palette)
{
    if (P.PaletteKnown && std::memcmp(P.PaletteSeen, palette, sizeof(P.PaletteSeen)) == 0) {
        return;
    }
    std::memcpy(P.PaletteSeen, palette, sizeof(P.PaletteSeen));
    for (int i = 0; i < 256; ++i) {
        P.PaletteWords[i] = NativeOf(palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
    }
    P.PaletteKnown = true;
}

struct FromIndex {
    std::uint32_t operator()(std::uint8_t index) const { return P.PaletteWords[index]; }
};
struct FromXrgb {
    std::uint32_t operator()(std::uint32_t word) const { return word; }
};
struct FromXrgbConverted {
    std::uint32_t operator()(std::uint32_t word) const
    {
        return SDL_MapRGB(P.Format, static_cast<Uint8>(word >> 16), static_cast<Uint8>(word >> 8),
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
    switch (P.EvenRepeat) {
    case 1: return WidenEvenly<1>(source, out, convert);
    case 2: return WidenEvenly<2>(source, out, convert);
    case 3: return WidenEvenly<3>(source, out, convert);
    case 4: return WidenEvenly<4>(source, out, convert);
    case 5: return WidenEvenly<5>(source, out, convert);
    case 6: return WidenEvenly<6>(source, out, convert);
    default:
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t word = convert(source[x]);
            for (int n = P.ColumnRepeat[x]; n > 0; --n) {
                *out++ = word;
            }
        }
    }
}

// Writes the picture into 32-bit memory whose top left is the picture's top left: each source row
// is widened once into the first screen row that shows it, which is then copied to the others.
template <typename SourcePixel, typename Convert>
void Scale(const std::uint8_t* pixels, LONG pitch, std::uint8_t* target, int targetPitch, Convert convert)
{
    const std::size_t rowBytes = static_cast<std::size_t>(P.Picture.w) * 4;
    for (int y = 0; y < Height; ++y) {
        const int rows = P.RowStart[y + 1] - P.RowStart[y];
        if (rows == 0) {
            continue;
        }
        std::uint8_t* first = target + static_cast<std::ptrdiff_t>(P.RowStart[y]) * targetPitch;
        Widen(reinterpret_cast<const SourcePixel*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch),
              reinterpret_cast<std::uint32_t*>(first), convert);
        for (int r = 1; r < rows; ++r) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(r) * targetPitch, first, rowBytes);
        }
    }
}

void Draw(const std::uint8_t* pixels, LONG pitch, int depth, std::uint8_t* target, int targetPitch)
{
    if (depth == 8) {
        Scale<std::uint8_t>(pixels, pitch, target, targetPitch, FromIndex{});
    } else if (P.Format == nullptr) {
        Scale<std::uint32_t>(pixels, pitch, target, targetPitch, FromXrgb{});
    } else {
        Scale<std::uint32_t>(pixels, pitch, target, targetPitch, FromXrgbConverted{});
    }
}

void SetNativeFormat(Uint32 format)
{
    if (P.Format != nullptr) {
        SDL_FreeFormat(P.Format);
        P.Format = nullptr;
    }
    SDL_PixelFormat* native = SDL_AllocFormat(format);
    if (native != nullptr && IsNativeXrgb(native)) {
        SDL_FreeFormat(native);
        native = nullptr;
    }
    P.Format = native;
    P.PaletteKnown = false;
}

bool SoftwareRasterizer(const char* name)
{
    static const char* const Names[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"};
    for (const char* known : Names) {
        if (name != nullptr && std::strstr(name, known) != nullptr) {
            return true;
        }
    }
    return false;
}

// A renderer drawing in hardware whose vertical sync is the driver's own, not SDL's imitation.
bool OpenRenderer(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        return false;
    }
    SDL_RendererInfo info;
    bool suitable = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    if (suitable && std::strncmp(info.name, "opengl", 6) == 0) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const char* rasterizer = getString != nullptr ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
        // A swap interval of 0 means SDL only imitates the sync with sleeps.
        suitable = SDL_GL_GetSwapInterval() != 0 && !SoftwareRasterizer(rasterizer);
        Trace("renderer %s on %s, swap interval %d", info.name, rasterizer != nullptr ? rasterizer : "?",
              SDL_GL_GetSwapInterval());
    }
    SDL_Texture* texture = suitable ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        Width, Height)
                                    : nullptr;
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        return false;
    }
    P.Renderer = renderer;
    P.Texture = texture;
    P.SyncConfirmed = false;
    SetNativeFormat(SDL_PIXELFORMAT_RGB888);
    return true;
}

void CloseRenderer()
{
    if (P.Texture != nullptr) {
        SDL_DestroyTexture(P.Texture);
        P.Texture = nullptr;
    }
    if (P.Renderer != nullptr) {
        SDL_DestroyRenderer(P.Renderer);
        P.Renderer = nullptr;
    }
}

bool OpenFramebuffer()
{
    SDL_Surface* surface = SDL_GetWindowSurface(P.Window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        Trace("no usable window framebuffer: %s", surface == nullptr ? SDL_GetError() : "not 32 bits");
        return false;
    }
    P.Via = Route::Framebuffer;
    P.Framebuffer = nullptr; // mapped on the next present
    P.RepaintAll = true;
    SetNativeFormat(surface->format->format);
    return true;
}

void PresentWithRenderer(const std::uint8_t* pixels, LONG pitch, int depth)
{
    void* texturePixels = nullptr;
    int texturePitch = 0;
    if (pixels != nullptr && SDL_LockTexture(P.Texture, nullptr, &texturePixels, &texturePitch) == 0) {
        auto* target = static_cast<std::uint8_t*>(texturePixels);
        for (int y = 0; y < Height; ++y) {
            const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
            auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * texturePitch);
            if (depth == 8) {
                for (int x = 0; x < Width; ++x) {
                    out[x] = P.PaletteWords[source[x]];
                }
            } else {
                std::memcpy(out, source, Width * 4);
            }
        }
        SDL_UnlockTexture(P.Texture);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(P.Renderer, &width, &height);
    const SDL_Rect picture = PictureRect(width, height);
    SDL_SetRenderDrawColor(P.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(P.Renderer);
    SDL_RenderCopy(P.Renderer, P.Texture, nullptr, &picture);
    SDL_RenderPresent(P.Renderer);
}

void PresentWithFramebuffer(const std::uint8_t* pixels, LONG pitch, int depth)
{
    // The window's framebuffer is made anew whenever the window changes size.
    SDL_Surface* surface = SDL_GetWindowSurface(P.Window);
    if (surface == nullptr) {
        return;
    }
    if (surface != P.Framebuffer || surface->w != P.ScreenWidth || surface->h != P.ScreenHeight) {
        P.Framebuffer = surface;
        MapPicture(surface->w, surface->h);
        P.RepaintAll = true;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    if (P.RepaintAll) {
        for (int y = 0; y < surface->h; ++y) {
            std::memset(base + static_cast<std::ptrdiff_t>(y) * surface->pitch, 0, static_cast<std::size_t>(surface->w) * 4);
        }
    }
    std::uint8_t* topLeft = base + static_cast<std::ptrdiff_t>(P.Picture.y) * surface->pitch + P.Picture.x * 4;
    Draw(pixels, pitch, depth, topLeft, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (P.RepaintAll) {
        SDL_UpdateWindowSurface(P.Window);
        P.RepaintAll = false;
    } else {
        SDL_UpdateWindowSurfaceRects(P.Window, &P.Picture, 1);
    }
}

void PresentThroughXRender(const std::uint8_t* pixels, LONG pitch, int depth)
{
    std::uint32_t* words = XRenderFrameWords();
    for (int y = 0; y < Height; ++y) {
        const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* out = words + y * Width;
        if (depth == 8) {
            for (int x = 0; x < Width; ++x) {
                out[x] = P.PaletteWords[source[x]];
            }
        } else {
            std::memcpy(out, source, Width * 4);
        }
    }
    PresentWithXRender(P.Window, P.RepaintAll);
    P.RepaintAll = false;
}

// Without the driver's sync: the X server scales where it can, else the framebuffer is scaled here.
bool OpenUnsynced()
{
    if (OpenXRender(P.Window)) {
        P.Via = Route::XRender;
        P.RepaintAll = true;
        SetNativeFormat(SDL_PIXELFORMAT_RGB888);
        Trace("presenting through the X server's RENDER extension");
        return true;
    }
    if (OpenFramebuffer()) {
        Trace("presenting through the window framebuffer");
        return true;
    }
    return false;
}

} // namespace

SDL_Rect PictureRect(int windowWidth, int windowHeight)
{
    int width = windowWidth;
    int height = windowHeight;
    if (static_cast<long>(windowWidth) * 3 > static_cast<long>(windowHeight) * 4) {
        width = windowHeight * 4 / 3;
    } else {
        height = windowWidth * 3 / 4;
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

bool OpenPresenter(SDL_Window* window)
{
    ClosePresenter();
    P.Window = window;
    if (OpenRenderer(window)) {
        P.Via = Route::Renderer;
        Trace("presenting through the renderer, waiting for the driver's vertical sync");
        return true;
    }
    if (OpenUnsynced()) {
        return true;
    }
    P.Window = nullptr;
    return false;
}

void ClosePresenter()
{
    CloseRenderer();
    CloseXRender();
    if (P.Format != nullptr) {
        SDL_FreeFormat(P.Format);
    }
    P = Presenter{};
}

void Present(const std::uint8_t* pixels, LONG pitch, int depth, const PALETTEENTRY* palette)
{
    if (depth == 8) {
        UpdatePaletteWords(palette);
    }
    if (P.Via == Route::Renderer) {
        PresentWithRenderer(pixels, pitch, depth);
    } else if (P.Via == Route::XRender) {
        PresentThroughXRender(pixels, pitch, depth);
    } else if (P.Via == Route::Framebuffer) {
        PresentWithFramebuffer(pixels, pitch, depth);
    }
    NotePresented();
}

void RepaintAll() { P.RepaintAll = true; }

bool PresentWaitsForBlank() { return P.Via == Route::Renderer; }

void PresentAgain()
{
    if (P.Via == Route::Renderer) {
        PresentWithRenderer(nullptr, 0, 0);
    }
}

void ConfirmSync()
{
    if (P.Via != Route::Renderer || P.SyncConfirmed) {
        return;
    }
    // Times a few presents: the driver's sync keeps to the display's period; SDL's imitation of it
    // sleeps whole milliseconds, and a driver that ignores the request does not wait at all.
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(P.Window);
    const int refresh = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
    constexpr int Samples = 12;
    double intervals[Samples];
    PresentAgain();
    Uint64 before = SDL_GetPerformanceCounter();
    for (double& interval : intervals) {
        PresentAgain();
        const Uint64 after = SDL_GetPerformanceCounter();
        interval = static_cast<double>(after - before) / static_cast<double>(SDL_GetPerformanceFrequency());
        before = after;
    }
    std::sort(std::begin(intervals), std::end(intervals));
    const double median = intervals[Samples / 2];
    const bool keeps = refresh > 0 && std::abs(median * refresh - 1.0) < 0.02;
    Trace("driver sync: median present interval %.3f ms at %d Hz: %s", median * 1000.0, refresh,
          keeps ? "kept" : "not kept, the clock paces instead");
    if (keeps) {
        P.SyncConfirmed = true;
        return;
    }
    CloseRenderer();
    if (!OpenUnsynced()) {
        P.Via = Route::None;
    }
}

} // namespace sdl_platform
