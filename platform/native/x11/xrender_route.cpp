// The X RENDER route, on X11: the frame goes to the X server at 320 x 200 and
// the server scales it, nearest, into the window. Where there is no GPU to scale (Xvfb, a
// software rasterizer) this keeps the program from writing and sending the whole screen, some
// 8 MB, every frame; the server scales in about the time it would take to copy that much. Where
// the server offers MIT-SHM it reads the frame straight from this process's memory.
#include "stand_in.h"
#include "x11/shared_image.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>
#include <vector>

namespace sdl_platform {

namespace {

constexpr int Width = ModeWidth;
constexpr int Height = ModeHeight;

struct XRenderState {
    Display* Connection = nullptr;
    Pixmap FramePixmap = 0;
    GC FrameGc = nullptr;
    Picture FramePicture = 0;
    Picture TargetPicture = 0;
    // The frame's words: shared with the server where it can, else sent through the connection.
    SharedImage Shared;
    XImage* Image = nullptr;
    std::vector<std::uint32_t> Words;
    SDL_Window* Window = nullptr;
    int WindowWidth = 0;
    int WindowHeight = 0;
    SDL_Rect Area = {}; // where the picture goes in the window
};
XRenderState XServer;

// The frame is a pixmap of depth 24 on the window's screen, holding 32-bit words as the frame's
// words are.
bool Depth24IsWords(Display* connection, ::Screen* screen)
{
    int depthCount = 0;
    int* depths = XListDepths(connection, XScreenNumberOfScreen(screen), &depthCount);
    bool depth24 = false;
    for (int i = 0; i < depthCount; ++i) {
        depth24 = depth24 || depths[i] == 24;
    }
    if (depths != nullptr) {
        XFree(depths);
    }
    if (!depth24) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(connection, &count);
    bool words = false;
    for (int i = 0; i < count; ++i) {
        words = words || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    return words;
}

// Into a window of colour indexes the server composites through a colour table of its own, the
// nearest of its few colours for each pixel, and a true-colour window of fewer than 5 bits a primary
// (8-bit 3-3-2) merges most of the ramp's colours: neither shows the picture. 16-bit 5-6-5 screens
// show it as closely as they show anything.
bool ShowsTrueColours(const Visual* visual)
{
    const auto bits = [](unsigned long mask) { return __builtin_popcountl(mask); };
    return visual->c_class == TrueColor && bits(visual->red_mask) >= 5 && bits(visual->green_mask) >= 5 &&
           bits(visual->blue_mask) >= 5;
}

void Fit(int windowWidth, int windowHeight)
{
    XServer.WindowWidth = windowWidth;
    XServer.WindowHeight = windowHeight;
    XServer.Area = PictureRect(windowWidth, windowHeight);
    // The server samples each screen pixel at its centre, so with the nearest filter screen pixel
    // (x, y) of the picture shows frame pixel ((2x + 1) * 320 / (2 * width), (2y + 1) * 200 / (2 * height)).
    XTransform transform = {{{XDoubleToFixed(static_cast<double>(Width) / XServer.Area.w), 0, 0},
                             {0, XDoubleToFixed(static_cast<double>(Height) / XServer.Area.h), 0},
                             {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(XServer.Connection, XServer.FramePicture, &transform);
}

void Close();

bool Open(SDL_Window* window, int, bool)
{
    if (window == nullptr) {
        return false; // the own Wayland toplevel
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* connection = info.info.x11.display;
    const ::Window target = info.info.x11.window;
    int eventBase = 0;
    int errorBase = 0;
    XWindowAttributes attributes;
    if (!XRenderQueryExtension(connection, &eventBase, &errorBase) ||
        !XGetWindowAttributes(connection, target, &attributes) || !Depth24IsWords(connection, attributes.screen)) {
        return false;
    }
    if (!ShowsTrueColours(attributes.visual)) {
        Trace("no X RENDER route: the window's visual cannot show the frame's colours");
        return false;
    }
    XRenderPictFormat* targetFormat = XRenderFindVisualFormat(connection, attributes.visual);
    XRenderPictFormat* frameFormat = XRenderFindStandardFormat(connection, PictStandardRGB24);
    if (targetFormat == nullptr || frameFormat == nullptr) {
        return false;
    }
    XServer.Window = window;
    XServer.Connection = connection;
    XServer.FramePixmap = XCreatePixmap(connection, target, Width, Height, 24);
    XServer.FrameGc = XCreateGC(connection, XServer.FramePixmap, 0, nullptr);
    XServer.FramePicture = XRenderCreatePicture(connection, XServer.FramePixmap, frameFormat, 0, nullptr);
    XRenderSetPictureFilter(connection, XServer.FramePicture, FilterNearest, nullptr, 0);
    XServer.TargetPicture = XRenderCreatePicture(connection, target, targetFormat, 0, nullptr);
    if (OpenSharedImage(connection, attributes.visual, 24, Width, Height, XServer.Shared)) {
        // Tests parse this line: keep its form.
        Trace("frames go to the X server through shared memory, %s", SharedMemoryKind(XServer.Shared));
    } else {
        XServer.Words.assign(Width * Height, 0);
        XServer.Image = XCreateImage(connection, attributes.visual, 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(XServer.Words.data()), Width, Height, 32, Width * 4);
        if (XServer.Image == nullptr) {
            Close();
            return false;
        }
        // The words are in this machine's order; Xlib reorders them for a server of the other.
        XServer.Image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    }
    XServer.WindowWidth = 0;
    XServer.WindowHeight = 0;
    XSync(connection, False);
    return true;
}

void Close()
{
    if (XServer.Connection == nullptr) {
        return;
    }
    CloseSharedImage(XServer.Connection, XServer.Shared);
    if (XServer.Image != nullptr) {
        XServer.Image->data = nullptr; // the words are not Xlib's to free
        XDestroyImage(XServer.Image);
    }
    if (XServer.TargetPicture != 0) {
        XRenderFreePicture(XServer.Connection, XServer.TargetPicture);
    }
    if (XServer.FramePicture != 0) {
        XRenderFreePicture(XServer.Connection, XServer.FramePicture);
    }
    if (XServer.FrameGc != nullptr) {
        XFreeGC(XServer.Connection, XServer.FrameGc);
    }
    if (XServer.FramePixmap != 0) {
        XFreePixmap(XServer.Connection, XServer.FramePixmap);
    }
    XSync(XServer.Connection, False);
    XServer = XRenderState{};
}

// The words the server takes the frame from.
std::uint8_t* FrameWords()
{
    return XServer.Shared.Image != nullptr ? reinterpret_cast<std::uint8_t*>(XServer.Shared.Image->data)
                                           : reinterpret_cast<std::uint8_t*>(XServer.Words.data());
}

// At 32 bits the surface's memory can be the frame's words themselves, rows packed as the surface
// has them: the program then draws straight into what the server reads.
std::uint8_t* LendMemory(int depth, LONG pitch)
{
    if (depth != 32 || pitch != Width * 4) {
        return nullptr;
    }
    WaitUntilRead(XServer.Connection, XServer.Shared);
    std::uint8_t* words = FrameWords();
    std::memset(words, 0, static_cast<std::size_t>(Width) * Height * 4);
    return words;
}

void Reclaim() { WaitUntilRead(XServer.Connection, XServer.Shared); }

void Present(const Frame* frame, bool repaintAll)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(XServer.Window, &width, &height);
    if (width != XServer.WindowWidth || height != XServer.WindowHeight) {
        Fit(width, height);
        repaintAll = true;
    }
    const bool shared = XServer.Shared.Image != nullptr;
    // A frame drawn in the lent words is there already.
    const bool copy = frame != nullptr && frame->Pixels != FrameWords();
    if (frame != nullptr && shared) {
        if (copy) {
            WaitUntilRead(XServer.Connection, XServer.Shared);
            CopyAsXrgb(*frame, FrameWords(), Width * 4);
        }
        PutSharedImage(XServer.Connection, XServer.FramePixmap, XServer.FrameGc, XServer.Shared, 0, 0, Width, Height);
    } else if (frame != nullptr) {
        if (copy) {
            CopyAsXrgb(*frame, FrameWords(), Width * 4);
        }
        XPutImage(XServer.Connection, XServer.FramePixmap, XServer.FrameGc, XServer.Image, 0, 0, 0, 0, Width, Height);
    }
    if (repaintAll) {
        const XRenderColor black = {0, 0, 0, 0xFFFF};
        XRenderFillRectangle(XServer.Connection, PictOpSrc, XServer.TargetPicture, &black, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    }
    XRenderComposite(XServer.Connection, PictOpSrc, XServer.FramePicture, None, XServer.TargetPicture, 0, 0, 0, 0, XServer.Area.x,
                     XServer.Area.y, static_cast<unsigned>(XServer.Area.w), static_cast<unsigned>(XServer.Area.h));
    if (shared) {
        // The next frame waits, if it must, for the server to have read this one: no round trip
        // to the server each frame, and no more than one frame's requests outstanding.
        SendRequests(XServer.Connection);
    } else {
        // The frame is on the screen before the next one is made, and requests cannot pile up.
        XSync(XServer.Connection, False);
    }
}

bool WaitsForBlank() { return false; }

} // namespace

// Reads each frame: the put's completion is read after the sleep (WaitUntilRead), or, without
// MIT-SHM, the XSync after the put reads.
const PresentingRoute XRenderRoute = {"xrender", Open, Present, WaitsForBlank, Close, LendMemory, Reclaim, true,
                                      nullptr};

} // namespace sdl_platform
