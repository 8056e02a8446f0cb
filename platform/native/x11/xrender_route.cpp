// The X RENDER route, on X11: the frame goes to the X server at 320 x 200 and the server scales it,
// nearest, into the window. Where there is no GPU to scale (Xvfb, a software rasterizer) this keeps
// the program from writing and sending the whole screen, some 8 MB, every frame; the server scales
// in about the time it would take to copy that much. Where the server offers MIT-SHM it reads the
// frame straight from this process's memory.
#include "x11/routes.h"

#include "trace.h"
#include "x11/shared_image.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>
#include <vector>

namespace native::x11 {

namespace {

constexpr int Width = ModeWidth;
constexpr int Height = ModeHeight;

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

class XRender final : public Presenter {
public:
    explicit XRender(const Target& target) : Window(target) {}
    ~XRender() override;
    bool Open(const XWindowAttributes& attributes, XRenderPictFormat* targetFormat, XRenderPictFormat* frameFormat);

    void Present(const Frame& frame, bool repaintAll) override;
    std::uint8_t* Canvas(int depth, LONG pitch) override;
    void AwaitRead() override { WaitUntilRead(Window.Connection, Shared); }
    // The put's completion is read after the sleep (AwaitRead), or, without MIT-SHM, the XSync
    // after the put reads.
    bool ReadsConnectionEachFrame() const override { return true; }

private:
    void Fit(int windowWidth, int windowHeight);
    // The words the server takes the frame from.
    std::uint8_t* FrameWords()
    {
        return Shared.Image != nullptr ? reinterpret_cast<std::uint8_t*>(Shared.Image->data)
                                       : reinterpret_cast<std::uint8_t*>(Words.data());
    }

    const Target Window;
    Pixmap FramePixmap = 0;
    GC FrameGc = nullptr;
    Picture FramePicture = 0;
    Picture TargetPicture = 0;
    // The frame's words: shared with the server where it can, else sent through the connection.
    SharedImage Shared;
    XImage* Image = nullptr;
    std::vector<std::uint32_t> Words;
    int WindowWidth = 0;
    int WindowHeight = 0;
    Rect Area = {}; // where the picture goes in the window
};

void XRender::Fit(int windowWidth, int windowHeight)
{
    WindowWidth = windowWidth;
    WindowHeight = windowHeight;
    Area = PictureRect(windowWidth, windowHeight);
    // The server samples each screen pixel at its centre, so with the nearest filter screen pixel
    // (x, y) of the picture shows frame pixel ((2x + 1) * 320 / (2 * width), (2y + 1) * 200 / (2 * height)).
    XTransform transform = {{{XDoubleToFixed(static_cast<double>(Width) / Area.w), 0, 0},
                             {0, XDoubleToFixed(static_cast<double>(Height) / Area.h), 0},
                             {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(Window.Connection, FramePicture, &transform);
}

bool XRender::Open(const XWindowAttributes& attributes, XRenderPictFormat* targetFormat, XRenderPictFormat* frameFormat)
{
    Display* connection = Window.Connection;
    FramePixmap = XCreatePixmap(connection, Window.Window, Width, Height, 24);
    FrameGc = XCreateGC(connection, FramePixmap, 0, nullptr);
    FramePicture = XRenderCreatePicture(connection, FramePixmap, frameFormat, 0, nullptr);
    XRenderSetPictureFilter(connection, FramePicture, FilterNearest, nullptr, 0);
    TargetPicture = XRenderCreatePicture(connection, Window.Window, targetFormat, 0, nullptr);
    if (OpenSharedImage(connection, attributes.visual, 24, Width, Height, Shared)) {
        // Tests parse this line: keep its form.
        Trace("frames go to the X server through shared memory, %s", SharedMemoryKind(Shared));
    } else {
        Words.assign(Width * Height, 0);
        Image = XCreateImage(connection, attributes.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(Words.data()), Width,
                             Height, 32, Width * 4);
        if (Image == nullptr) {
            return false;
        }
        // The words are in this machine's order; Xlib reorders them for a server of the other.
        Image->byte_order = MachineByteOrder;
    }
    XSync(connection, False);
    return true;
}

XRender::~XRender()
{
    Display* connection = Window.Connection;
    CloseSharedImage(connection, Shared);
    if (Image != nullptr) {
        Image->data = nullptr; // the words are not Xlib's to free
        XDestroyImage(Image);
    }
    if (TargetPicture != 0) {
        XRenderFreePicture(connection, TargetPicture);
    }
    if (FramePicture != 0) {
        XRenderFreePicture(connection, FramePicture);
    }
    if (FrameGc != nullptr) {
        XFreeGC(connection, FrameGc);
    }
    if (FramePixmap != 0) {
        XFreePixmap(connection, FramePixmap);
    }
    XSync(connection, False);
}

// At 32 bits the surface's memory can be the frame's words themselves, rows packed as the surface
// has them: the program then draws straight into what the server reads.
std::uint8_t* XRender::Canvas(int depth, LONG pitch)
{
    if (depth != 32 || pitch != Width * 4) {
        return nullptr;
    }
    WaitUntilRead(Window.Connection, Shared);
    std::uint8_t* words = FrameWords();
    std::memset(words, 0, static_cast<std::size_t>(Width) * Height * 4);
    return words;
}

void XRender::Present(const Frame& frame, bool repaintAll)
{
    Display* connection = Window.Connection;
    int width = 0;
    int height = 0;
    Window.Shown->Size(width, height);
    if (width != WindowWidth || height != WindowHeight) {
        Fit(width, height);
        repaintAll = true;
    }
    const bool shared = Shared.Image != nullptr;
    // A frame drawn in the canvas is there already.
    const bool copy = frame.Pixels != FrameWords();
    if (shared) {
        if (copy) {
            WaitUntilRead(connection, Shared);
            CopyAsXrgb(frame, FrameWords(), Width * 4);
        }
        PutSharedImage(connection, FramePixmap, FrameGc, Shared, 0, 0, Width, Height);
    } else {
        if (copy) {
            CopyAsXrgb(frame, FrameWords(), Width * 4);
        }
        XPutImage(connection, FramePixmap, FrameGc, Image, 0, 0, 0, 0, Width, Height);
    }
    if (repaintAll) {
        const XRenderColor black = {0, 0, 0, 0xFFFF};
        XRenderFillRectangle(connection, PictOpSrc, TargetPicture, &black, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    }
    XRenderComposite(connection, PictOpSrc, FramePicture, None, TargetPicture, 0, 0, 0, 0, Area.x, Area.y,
                     static_cast<unsigned>(Area.w), static_cast<unsigned>(Area.h));
    if (shared) {
        // The next frame waits, if it must, for the server to have read this one: no round trip
        // to the server each frame, and no more than one frame's requests outstanding.
        SendRequests(connection);
    } else {
        // The frame is on the screen before the next one is made, and requests cannot pile up.
        XSync(connection, False);
    }
}

} // namespace

std::unique_ptr<Presenter> OpenXRender(const Target& target, int)
{
    Display* connection = target.Connection;
    int eventBase = 0;
    int errorBase = 0;
    XWindowAttributes attributes;
    if (!XRenderQueryExtension(connection, &eventBase, &errorBase) ||
        !XGetWindowAttributes(connection, target.Window, &attributes) || !Depth24IsWords(connection, attributes.screen)) {
        return nullptr;
    }
    if (!ShowsTrueColours(attributes.visual)) {
        Trace("no X RENDER route: the window's visual cannot show the frame's colours");
        return nullptr;
    }
    XRenderPictFormat* targetFormat = XRenderFindVisualFormat(connection, attributes.visual);
    XRenderPictFormat* frameFormat = XRenderFindStandardFormat(connection, PictStandardRGB24);
    if (targetFormat == nullptr || frameFormat == nullptr) {
        return nullptr;
    }
    auto route = std::make_unique<XRender>(target);
    if (!route->Open(attributes, targetFormat, frameFormat)) {
        return nullptr;
    }
    return route;
}

} // namespace native::x11
