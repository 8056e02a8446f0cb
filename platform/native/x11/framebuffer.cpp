// The framebuffer route's memory on X11: an image of the window's size in memory shared with the X
// server (sdl_x11_shm.cpp), which the server copies into the window, or sent through the connection
// where the server has no shared memory for this process. Not SDL's own X11 framebuffer: SDL makes
// its segment open to every user (mode 0777) and removes it only after two round trips to the
// server, so that a signal in between leaves it behind for good.
//
// On a screen of colour indexes (8-bit PseudoColor) the window gets a colormap of its own holding
// the palette, and the pixels are the frame's indexes themselves: exact, where the server would
// otherwise show each colour as the nearest of the few it has. A 32-bit frame cannot be shown there.
// All 256 entries are the palette's, so the bars (on a screen that is not 4:3) are its darkest
// colour, black where the palette has black.
#include "stand_in.h"
#include "x11/shared_image.h"
#include "sdl/x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace sdl_platform {

namespace {

struct X11FramebufferState {
    SDL_Window* Window = nullptr;
    Display* Connection = nullptr;
    ::Window Target = 0;
    Visual* WindowVisual = nullptr;
    int WindowDepth = 0;
    GC Gc = nullptr;
    SDL_PixelFormat* Format = nullptr; // the window's, where it is not 0x00RRGGBB itself
    // On an indexed screen: the window's colormap, the palette last stored in it, and the index the
    // bars are painted with.
    Colormap Colours = 0;
    PALETTEENTRY Stored[PaletteSize] = {};
    bool PaletteStored = false;
    std::uint8_t BarIndex = 0;
    // The window's pixels: shared with the server where it can, else sent through the connection.
    // Xlib sends a large image in pieces of 256 KB, between which another client (a screenshot) may
    // read the window: sent, the picture goes to a pixmap, and from there to the window in one piece.
    SharedImage Shared;
    XImage* Image = nullptr;
    std::vector<std::uint8_t> Own;
    Pixmap Staging = 0;
    int Width = 0; // the image's, the window's as last seen
    int Height = 0;
    SDL_Rect Picture = {};
};
X11FramebufferState Fb;

int Bits(unsigned long mask) { return __builtin_popcountl(mask); }

// 32-bit words of 8 bits a primary, in whatever order the visual has them.
bool HoldsWords(Display* connection, const Visual* visual, int depth)
{
    if (visual->c_class != TrueColor || Bits(visual->red_mask) != 8 || Bits(visual->green_mask) != 8 ||
        Bits(visual->blue_mask) != 8) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(connection, &count);
    bool words = false;
    for (int i = 0; i < count; ++i) {
        words = words || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    return words;
}

bool HoldsIndexes(const Visual* visual, int depth)
{
    return visual->c_class == PseudoColor && depth == 8 && visual->map_entries >= PaletteSize;
}

void CloseImage()
{
    if (Fb.Shared.Image != nullptr) {
        WaitUntilRead(Fb.Connection, Fb.Shared);
        CloseSharedImage(Fb.Connection, Fb.Shared);
    }
    if (Fb.Image != nullptr) {
        Fb.Image->data = nullptr; // the memory is not Xlib's to free
        XDestroyImage(Fb.Image);
        Fb.Image = nullptr;
    }
    if (Fb.Staging != 0) {
        XFreePixmap(Fb.Connection, Fb.Staging);
        Fb.Staging = 0;
    }
    Fb.Own.clear();
    Fb.Width = 0;
    Fb.Height = 0;
}

bool OpenImage(int width, int height)
{
    if (OpenSharedImage(Fb.Connection, Fb.WindowVisual, Fb.WindowDepth, width, height, Fb.Shared)) {
        // Tests parse this line: keep its form.
        Trace("the framebuffer goes to the X server through shared memory, %s", SharedMemoryKind(Fb.Shared));
    } else {
        Fb.Image = XCreateImage(Fb.Connection, Fb.WindowVisual, static_cast<unsigned>(Fb.WindowDepth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (Fb.Image == nullptr || Fb.Image->bits_per_pixel != (Fb.Colours != 0 ? 8 : 32)) {
            CloseImage();
            return false;
        }
        // The words are in this machine's order; Xlib reorders them for a server of the other.
        Fb.Image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        Fb.Own.assign(static_cast<std::size_t>(Fb.Image->bytes_per_line) * static_cast<std::size_t>(height), 0);
        Fb.Image->data = reinterpret_cast<char*>(Fb.Own.data());
        Fb.Staging = XCreatePixmap(Fb.Connection, Fb.Target, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                   static_cast<unsigned>(Fb.WindowDepth));
    }
    Fb.Width = width;
    Fb.Height = height;
    Fb.Picture = MapScaling(width, height);
    return true;
}

XImage* CurrentImage() { return Fb.Shared.Image != nullptr ? Fb.Shared.Image : Fb.Image; }

// The palette into the colormap, where it changed; true where it did.
bool StorePalette(const PALETTEENTRY* palette)
{
    if (Fb.PaletteStored && std::memcmp(Fb.Stored, palette, sizeof(Fb.Stored)) == 0) {
        return false;
    }
    std::memcpy(Fb.Stored, palette, sizeof(Fb.Stored));
    Fb.PaletteStored = true;
    XColor colours[PaletteSize];
    int darkest = 3 * 255 * 255 + 1;
    for (int i = 0; i < PaletteSize; ++i) {
        const PALETTEENTRY& entry = palette[i];
        colours[i].pixel = static_cast<unsigned long>(i);
        colours[i].red = static_cast<unsigned short>(entry.peRed * 257);
        colours[i].green = static_cast<unsigned short>(entry.peGreen * 257);
        colours[i].blue = static_cast<unsigned short>(entry.peBlue * 257);
        colours[i].flags = DoRed | DoGreen | DoBlue;
        const int darkness = entry.peRed * entry.peRed + entry.peGreen * entry.peGreen + entry.peBlue * entry.peBlue;
        if (darkness < darkest) {
            darkest = darkness;
            Fb.BarIndex = static_cast<std::uint8_t>(i);
        }
    }
    XStoreColors(Fb.Connection, Fb.Colours, colours, PaletteSize);
    return true;
}

void PaintBars(std::uint8_t* memory, int pitch)
{
    const std::size_t rowBytes = static_cast<std::size_t>(Fb.Width) * (Fb.Colours != 0 ? 1 : 4);
    const int value = Fb.Colours != 0 ? Fb.BarIndex : 0;
    for (int y = 0; y < Fb.Height; ++y) {
        std::memset(memory + static_cast<std::ptrdiff_t>(y) * pitch, value, rowBytes);
    }
}

} // namespace

bool IsX11Window(SDL_Window* window)
{
    Display* connection = nullptr;
    ::Window x11Window = 0;
    return X11WindowOf(window, connection, x11Window);
}

bool OpenX11Framebuffer(SDL_Window* window, int depth)
{
    Fb = X11FramebufferState{};
    XWindowAttributes attributes;
    if (!X11WindowOf(window, Fb.Connection, Fb.Target) ||
        !XGetWindowAttributes(Fb.Connection, Fb.Target, &attributes)) {
        Fb = X11FramebufferState{};
        return false;
    }
    Fb.Window = window;
    Fb.WindowVisual = attributes.visual;
    Fb.WindowDepth = attributes.depth;
    const Visual* visual = attributes.visual;
    if (HoldsWords(Fb.Connection, visual, attributes.depth)) {
        if (visual->red_mask != 0x00FF0000 || visual->green_mask != 0x0000FF00 || visual->blue_mask != 0x000000FF) {
            Fb.Format = SDL_AllocFormat(SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(visual->red_mask),
                                                                   static_cast<Uint32>(visual->green_mask),
                                                                   static_cast<Uint32>(visual->blue_mask), 0));
            if (Fb.Format == nullptr) {
                Fb = X11FramebufferState{};
                return false;
            }
        }
    } else if (depth == 8 && HoldsIndexes(visual, attributes.depth)) {
        Fb.Colours = XCreateColormap(Fb.Connection, Fb.Target, attributes.visual, AllocAll);
        XSetWindowColormap(Fb.Connection, Fb.Target, Fb.Colours);
        // With no window manager to install it as the window gets the focus, nobody else would.
        XInstallColormap(Fb.Connection, Fb.Colours);
    } else {
        Trace("no X11 framebuffer: a visual of class %d, depth %d cannot show %d-bit frames", visual->c_class,
              attributes.depth, depth);
        Fb = X11FramebufferState{};
        return false;
    }
    // No NoExpose event for every copy from the staging pixmap.
    XGCValues values = {};
    values.graphics_exposures = False;
    Fb.Gc = XCreateGC(Fb.Connection, Fb.Target, GCGraphicsExposures, &values);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0 || !OpenImage(width, height)) {
        CloseX11Framebuffer();
        return false;
    }
    return true;
}

void CloseX11Framebuffer()
{
    if (Fb.Connection == nullptr) {
        return;
    }
    CloseImage();
    if (Fb.Gc != nullptr) {
        XFreeGC(Fb.Connection, Fb.Gc);
    }
    if (Fb.Colours != 0) {
        XFreeColormap(Fb.Connection, Fb.Colours);
    }
    if (Fb.Format != nullptr) {
        SDL_FreeFormat(Fb.Format);
    }
    XSync(Fb.Connection, False);
    Fb = X11FramebufferState{};
}

void PresentX11Framebuffer(const Frame& frame, bool repaintAll)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Fb.Window, &width, &height);
    if (width != Fb.Width || height != Fb.Height) {
        CloseImage();
        if (width <= 0 || height <= 0 || !OpenImage(width, height)) {
            return;
        }
        repaintAll = true;
    }
    if (Fb.Colours != 0 && frame.Depth == 8 && StorePalette(frame.Palette)) {
        repaintAll = true; // the bars' index may have changed with it
    }
    // The server may still be reading the last frame from the shared memory.
    WaitUntilRead(Fb.Connection, Fb.Shared);
    XImage* image = CurrentImage();
    auto* memory = reinterpret_cast<std::uint8_t*>(image->data);
    const int pitch = image->bytes_per_line;
    if (repaintAll) {
        PaintBars(memory, pitch);
    }
    const int pixelBytes = Fb.Colours != 0 ? 1 : 4;
    std::uint8_t* topLeft = memory + static_cast<std::ptrdiff_t>(Fb.Picture.y) * pitch + Fb.Picture.x * pixelBytes;
    if (Fb.Colours == 0) {
        DrawScaled(frame, topLeft, pitch, Fb.Format);
    } else if (frame.Depth == 8) {
        DrawScaledIndexes(frame, topLeft, pitch);
    } else if (!repaintAll) {
        // Only the black picture before the first frame comes at 32 bits here: the bars' colour.
        PaintBars(memory, pitch);
        repaintAll = true;
    }
    const SDL_Rect area = repaintAll ? SDL_Rect{0, 0, Fb.Width, Fb.Height} : Fb.Picture;
    if (Fb.Shared.Image != nullptr) {
        PutSharedImage(Fb.Connection, Fb.Target, Fb.Gc, Fb.Shared, area.x, area.y, area.w, area.h);
        // The next frame waits, if it must, for the server to have read this one.
        SendRequests(Fb.Connection);
    } else {
        XPutImage(Fb.Connection, Fb.Staging, Fb.Gc, Fb.Image, area.x, area.y, area.x, area.y,
                  static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
        XCopyArea(Fb.Connection, Fb.Staging, Fb.Target, Fb.Gc, area.x, area.y, static_cast<unsigned>(area.w),
                  static_cast<unsigned>(area.h), area.x, area.y);
        // The frame is on the screen before the next one is made, and requests cannot pile up.
        XSync(Fb.Connection, False);
    }
}

} // namespace sdl_platform
