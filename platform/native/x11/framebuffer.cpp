// The framebuffer route's memory on X11: an image of the window's size in memory shared with the X
// server (shared_image.cpp), which the server copies into the window, or sent through the connection
// where the server has no shared memory for this process. Not SDL's own X11 framebuffer: SDL makes
// its segment open to every user (mode 0777) and removes it only after two round trips to the
// server, so that a signal in between leaves it behind for good.
//
// On a screen of colour indexes (8-bit PseudoColor) the window gets a colormap of its own holding
// the palette, and the pixels are the frame's indexes themselves: exact, where the server would
// otherwise show each colour as the nearest of the few it has. A 32-bit frame cannot be shown there.
// All 256 entries are the palette's, so the bars (on a screen that is not 4:3) are its darkest
// colour, black where the palette has black.
#include "x11/routes.h"

#include "trace.h"
#include "x11/shared_image.h"

#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace native::x11 {

namespace {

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

class Framebuffer final : public Presenter {
public:
    explicit Framebuffer(const Target& target) : Window(target) {}
    ~Framebuffer() override;
    bool Open(int depth);
    void Present(const Frame& frame, bool repaintAll) override;

private:
    void CloseImage();
    bool OpenImage(int width, int height);
    XImage* CurrentImage() { return Shared.Image != nullptr ? Shared.Image : Image; }
    bool StorePalette(const PALETTEENTRY* palette);
    void PaintBars(std::uint8_t* memory, int pitch);

    const Target Window;
    Visual* WindowVisual = nullptr;
    int WindowDepth = 0;
    GC Gc = nullptr;
    WordFormat Format;        // the window's, where it is not 0x00RRGGBB itself
    bool Xrgb = true;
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
    Rect Picture = {};
};

void Framebuffer::CloseImage()
{
    Display* connection = Window.Connection;
    if (Shared.Image != nullptr) {
        WaitUntilRead(connection, Shared);
        CloseSharedImage(connection, Shared);
    }
    if (Image != nullptr) {
        Image->data = nullptr; // the memory is not Xlib's to free
        XDestroyImage(Image);
        Image = nullptr;
    }
    if (Staging != 0) {
        XFreePixmap(connection, Staging);
        Staging = 0;
    }
    Own.clear();
    Width = 0;
    Height = 0;
}

bool Framebuffer::OpenImage(int width, int height)
{
    Display* connection = Window.Connection;
    if (OpenSharedImage(connection, WindowVisual, WindowDepth, width, height, Shared)) {
        // Tests parse this line: keep its form.
        Trace("the framebuffer goes to the X server through shared memory, %s", SharedMemoryKind(Shared));
    } else {
        Image = XCreateImage(connection, WindowVisual, static_cast<unsigned>(WindowDepth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (Image == nullptr || Image->bits_per_pixel != (Colours != 0 ? 8 : 32)) {
            CloseImage();
            return false;
        }
        // The words are in this machine's order; Xlib reorders them for a server of the other.
        Image->byte_order = MachineByteOrder;
        Own.assign(static_cast<std::size_t>(Image->bytes_per_line) * static_cast<std::size_t>(height), 0);
        Image->data = reinterpret_cast<char*>(Own.data());
        Staging = XCreatePixmap(connection, Window.Window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(WindowDepth));
    }
    Width = width;
    Height = height;
    Picture = MapScaling(width, height);
    return true;
}

// The palette into the colormap, where it changed; true where it did.
bool Framebuffer::StorePalette(const PALETTEENTRY* palette)
{
    if (PaletteStored && std::memcmp(Stored, palette, sizeof(Stored)) == 0) {
        return false;
    }
    std::memcpy(Stored, palette, sizeof(Stored));
    PaletteStored = true;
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
            BarIndex = static_cast<std::uint8_t>(i);
        }
    }
    XStoreColors(Window.Connection, Colours, colours, PaletteSize);
    return true;
}

void Framebuffer::PaintBars(std::uint8_t* memory, int pitch)
{
    const std::size_t rowBytes = static_cast<std::size_t>(Width) * (Colours != 0 ? 1 : 4);
    const int value = Colours != 0 ? BarIndex : 0;
    for (int y = 0; y < Height; ++y) {
        std::memset(memory + static_cast<std::ptrdiff_t>(y) * pitch, value, rowBytes);
    }
}

bool Framebuffer::Open(int depth)
{
    Display* connection = Window.Connection;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection, Window.Window, &attributes)) {
        return false;
    }
    WindowVisual = attributes.visual;
    WindowDepth = attributes.depth;
    const Visual* visual = attributes.visual;
    if (HoldsWords(connection, visual, attributes.depth)) {
        if (visual->red_mask != 0x00FF0000 || visual->green_mask != 0x0000FF00 || visual->blue_mask != 0x000000FF) {
            Format = WordFormatOfMasks(static_cast<std::uint32_t>(visual->red_mask),
                                       static_cast<std::uint32_t>(visual->green_mask),
                                       static_cast<std::uint32_t>(visual->blue_mask));
            Xrgb = false;
        }
    } else if (depth == 8 && HoldsIndexes(visual, attributes.depth)) {
        Colours = XCreateColormap(connection, Window.Window, attributes.visual, AllocAll);
        XSetWindowColormap(connection, Window.Window, Colours);
        // With no window manager to install it as the window gets the focus, nobody else would.
        XInstallColormap(connection, Colours);
    } else {
        Trace("no X11 framebuffer: a visual of class %d, depth %d cannot show %d-bit frames", visual->c_class,
              attributes.depth, depth);
        return false;
    }
    // No NoExpose event for every copy from the staging pixmap.
    XGCValues values = {};
    values.graphics_exposures = False;
    Gc = XCreateGC(connection, Window.Window, GCGraphicsExposures, &values);
    int width = 0;
    int height = 0;
    Window.Shown->Size(width, height);
    return width > 0 && height > 0 && OpenImage(width, height);
}

Framebuffer::~Framebuffer()
{
    Display* connection = Window.Connection;
    CloseImage();
    if (Gc != nullptr) {
        XFreeGC(connection, Gc);
    }
    if (Colours != 0) {
        XFreeColormap(connection, Colours);
    }
    XSync(connection, False);
}

void Framebuffer::Present(const Frame& frame, bool repaintAll)
{
    Display* connection = Window.Connection;
    int width = 0;
    int height = 0;
    Window.Shown->Size(width, height);
    if (width != Width || height != Height) {
        CloseImage();
        if (width <= 0 || height <= 0 || !OpenImage(width, height)) {
            return;
        }
        repaintAll = true;
    }
    if (Colours != 0 && frame.Depth == 8 && StorePalette(frame.Palette)) {
        repaintAll = true; // the bars' index may have changed with it
    }
    // The server may still be reading the last frame from the shared memory.
    WaitUntilRead(connection, Shared);
    XImage* image = CurrentImage();
    auto* memory = reinterpret_cast<std::uint8_t*>(image->data);
    const int pitch = image->bytes_per_line;
    if (repaintAll) {
        PaintBars(memory, pitch);
    }
    const int pixelBytes = Colours != 0 ? 1 : 4;
    std::uint8_t* topLeft = memory + static_cast<std::ptrdiff_t>(Picture.y) * pitch + Picture.x * pixelBytes;
    if (Colours == 0) {
        DrawScaled(frame, topLeft, pitch, Xrgb ? nullptr : &Format);
    } else if (frame.Depth == 8) {
        DrawScaledIndexes(frame, topLeft, pitch);
    } else if (!repaintAll) {
        // Only the black picture before the first frame comes at 32 bits here: the bars' colour.
        PaintBars(memory, pitch);
        repaintAll = true;
    }
    const Rect area = repaintAll ? Rect{0, 0, Width, Height} : Picture;
    if (Shared.Image != nullptr) {
        PutSharedImage(connection, Window.Window, Gc, Shared, area.x, area.y, area.w, area.h);
        // The next frame waits, if it must, for the server to have read this one.
        SendRequests(connection);
    } else {
        XPutImage(connection, Staging, Gc, Image, area.x, area.y, area.x, area.y, static_cast<unsigned>(area.w),
                  static_cast<unsigned>(area.h));
        XCopyArea(connection, Staging, Window.Window, Gc, area.x, area.y, static_cast<unsigned>(area.w),
                  static_cast<unsigned>(area.h), area.x, area.y);
        // The frame is on the screen before the next one is made, and requests cannot pile up.
        XSync(connection, False);
    }
}

} // namespace

std::unique_ptr<Presenter> OpenFramebuffer(const Target& target, int depth)
{
    auto route = std::make_unique<Framebuffer>(target);
    if (!route->Open(depth)) {
        return nullptr;
    }
    return route;
}

} // namespace native::x11
