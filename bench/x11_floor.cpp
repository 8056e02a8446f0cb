// The floor of a frame on X11, for display_fps.sh to measure beside the programs: the least a client
// of MIT-SHM does to show a new picture each refresh the way the programs' X RENDER route does. A
// window over the whole screen, a 320 x 200 image in memory shared with the server, and at each
// refresh (60 a second, by the clock) the server's word that it has read the last one taken, every
// word written anew (a colour that changes each frame), put into a pixmap and scaled by the server
// into the window.
//     plasma_x11_floor
// Runs until it is ended or the server goes away. Each frame handed over is said on stdout as the
// stand-in's trace says it: "floor: frame N shown at SECONDS" (the monotonic clock).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

constexpr int Width = 320;
constexpr int Height = 200;
constexpr long PeriodNs = 1'000'000'000 / 60;

double Seconds(const timespec& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9; }

} // namespace

int main()
{
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr || !XShmQueryExtension(connection)) {
        std::fprintf(stderr, "plasma_x11_floor: no X display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(connection);
    const int screenWidth = DisplayWidth(connection, screen);
    const int screenHeight = DisplayHeight(connection, screen);
    Visual* visual = DefaultVisual(connection, screen);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(connection, screen);
    const Window window = XCreateWindow(connection, RootWindow(connection, screen), 0, 0, static_cast<unsigned>(screenWidth),
                                        static_cast<unsigned>(screenHeight), 0, CopyFromParent, InputOutput, visual,
                                        CWBackPixel, &attributes);
    XMapWindow(connection, window);

    XShmSegmentInfo segment = {};
    XImage* image = XShmCreateImage(connection, visual, 24, ZPixmap, nullptr, &segment, Width, Height);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * Height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    XShmAttach(connection, &segment);
    XSync(connection, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    const Pixmap pixmap = XCreatePixmap(connection, window, Width, Height, 24);
    const GC gc = XCreateGC(connection, pixmap, 0, nullptr);
    const Picture source = XRenderCreatePicture(connection, pixmap, XRenderFindStandardFormat(connection, PictStandardRGB24), 0, nullptr);
    const Picture target = XRenderCreatePicture(connection, window, XRenderFindVisualFormat(connection, visual), 0, nullptr);
    XRenderSetPictureFilter(connection, source, FilterNearest, nullptr, 0);
    const int shown = screenWidth * 3 <= screenHeight * 4 ? screenWidth : screenHeight * 4 / 3;
    const int shownHeight = shown * 3 / 4;
    XTransform transform = {{{XDoubleToFixed(static_cast<double>(Width) / shown), 0, 0},
                             {0, XDoubleToFixed(static_cast<double>(Height) / shownHeight), 0},
                             {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(connection, source, &transform);
    const int completion = XShmGetEventBase(connection) + ShmCompletion;

    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    bool pending = false;
    for (std::uint32_t frame = 1;; ++frame) {
        next.tv_nsec += PeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        // The memory is written again only once the server has read it.
        while (pending) {
            XEvent event;
            XNextEvent(connection, &event);
            pending = event.type != completion;
        }
        const std::uint32_t colour = (frame * 0x010307u) & 0x00FFFFFFu;
        for (int y = 0; y < Height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < Width; ++x) {
                row[x] = colour ^ static_cast<std::uint32_t>(x + y);
            }
        }
        XShmPutImage(connection, pixmap, gc, image, 0, 0, 0, 0, Width, Height, True);
        XRenderComposite(connection, PictOpSrc, source, None, target, 0, 0, 0, 0, (screenWidth - shown) / 2,
                         (screenHeight - shownHeight) / 2, static_cast<unsigned>(shown), static_cast<unsigned>(shownHeight));
        XFlush(connection);
        pending = true;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("floor: frame %u shown at %.6f\n", frame, Seconds(now));
        std::fflush(stdout);
    }
}
