// Presenting on X11 through the RENDER extension: the frame goes to the X server at 320 x 200 and
// the server scales it, nearest, into the window. Where there is no GPU to scale (Xvfb, a
// software rasterizer) this keeps the program from writing and sending the whole screen, some
// 8 MB, every frame; the server scales in about the time it would take to copy that much.
#include "sdl_platform.h"
#include "sdl_x11_shm.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>
#include <vector>

namespace sdl_platform {

namespace {

constexpr int Width = 320;
constexpr int Height = 200;

struct XRender {
    Display* Connection = nullptr;
    ::Window Target = 0;
    Pixmap Frame = 0;
    GC FrameGc = nullptr;
    Picture FramePicture = 0;
    Picture TargetPicture = 0;
    // The frame's words: in memory shared with the server where it can, else sent through the connection.
    SharedImage Shared;
    XImage* Image = nullptr;
    std::vector<std::uint32_t> Words;
    int WindowWidth = 0;
    int WindowHeight = 0;
    SDL_Rect Area = {}; // where the picture goes in the window
};
XRender X;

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

void Fit(int windowWidth, int windowHeight)
{
    X.WindowWidth = windowWidth;
    X.WindowHeight = windowHeight;
    X.Area = PictureRect(windowWidth, windowHeight);
    // Screen pixel (x, y) of the picture shows frame pixel (x * 320 / width, y * 200 / height),
    // sampled at pixel centres.
    XTransform transform = {{{XDoubleToFixed(static_cast<double>(Width) / X.Area.w), 0, 0},
                             {0, XDoubleToFixed(static_cast<double>(Height) / X.Area.h), 0},
                             {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(X.Connection, X.FramePicture, &transform);
}

} // namespace

bool OpenXRender(SDL_Window* window)
{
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
    XRenderPictFormat* targetFormat = XRenderFindVisualFormat(connection, attributes.visual);
    XRenderPictFormat* frameFormat = XRenderFindStandardFormat(connection, PictStandardRGB24);
    if (targetFormat == nullptr || frameFormat == nullptr) {
        return false;
    }
    X.Connection = connection;
    X.Target = target;
    X.Frame = XCreatePixmap(connection, target, Width, Height, 24);
    X.FrameGc = XCreateGC(connection, X.Frame, 0, nullptr);
    X.FramePicture = XRenderCreatePicture(connection, X.Frame, frameFormat, 0, nullptr);
    XRenderSetPictureFilter(connection, X.FramePicture, FilterNearest, nullptr, 0);
    X.TargetPicture = XRenderCreatePicture(connection, target, targetFormat, 0, nullptr);
    if (OpenSharedImage(connection, attributes.visual, 24, Width, Height, X.Shared)) {
        Trace("frames go to the X server through shared memory");
    } else {
        X.Words.assign(Width * Height, 0);
        X.Image = XCreateImage(connection, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(X.Words.data()),
                               Width, Height, 32, Width * 4);
        if (X.Image == nullptr) {
            CloseXRender();
            return false;
        }
        // The words are in this machine's order; Xlib reorders them for a server of the other.
        X.Image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    }
    X.WindowWidth = 0;
    X.WindowHeight = 0;
    XSync(connection, False);
    return true;
}

void CloseXRender()
{
    if (X.Connection == nullptr) {
        return;
    }
    CloseSharedImage(X.Connection, X.Shared);
    if (X.Image != nullptr) {
        X.Image->data = nullptr; // the words are not Xlib's to free
        XDestroyImage(X.Image);
    }
    if (X.TargetPicture != 0) {
        XRenderFreePicture(X.Connection, X.TargetPicture);
    }
    if (X.FramePicture != 0) {
        XRenderFreePicture(X.Connection, X.FramePicture);
    }
    if (X.FrameGc != nullptr) {
        XFreeGC(X.Connection, X.FrameGc);
    }
    if (X.Frame != 0) {
        XFreePixmap(X.Connection, X.Frame);
    }
    XSync(X.Connection, False);
    X = XRender{};
}

std::uint32_t* XRenderFrameWords()
{
    return X.Shared.Image != nullptr ? reinterpret_cast<std::uint32_t*>(X.Shared.Image->data) : X.Words.data();
}

void PresentWithXRender(SDL_Window* window, bool repaintAll)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width != X.WindowWidth || height != X.WindowHeight) {
        Fit(width, height);
        repaintAll = true;
    }
    if (X.Shared.Image != nullptr) {
        PutSharedImage(X.Connection, X.Frame, X.FrameGc, X.Shared);
    } else {
        XPutImage(X.Connection, X.Frame, X.FrameGc, X.Image, 0, 0, 0, 0, Width, Height);
    }
    if (repaintAll) {
        const XRenderColor black = {0, 0, 0, 0xFFFF};
        XRenderFillRectangle(X.Connection, PictOpSrc, X.TargetPicture, &black, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    }
    XRenderComposite(X.Connection, PictOpSrc, X.FramePicture, None, X.TargetPicture, 0, 0, 0, 0, X.Area.x,
                     X.Area.y, static_cast<unsigned>(X.Area.w), static_cast<unsigned>(X.Area.h));
    // The frame is on the screen before the next one is made, and requests cannot pile up.
    XSync(X.Connection, False);
}

} // namespace sdl_platform
