// Time from exec to the first frame on the screen, read off the screen itself:
//     plasma_first_frame RESULT PROGRAM [ARGUMENTS...]
// Becomes PROGRAM (same process id, so the caller can wait for it and read its /proc entry) and
// leaves behind a watcher, connected to the X server before the exec, that reads a few pixels of
// the root window until they show the first frame in the picture's place, then writes the
// milliseconds from the exec to RESULT ("none" if it did not come within 10 s).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "frames.h"
#include "picture_place.h"

namespace {

struct Sample {
    int X, Y;
    Rgb Colour;
};

double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Points of a grid over the picture (the largest centred 4:3 rectangle), each in the middle of a
// frame pixel's block as the programs place it, with frame 0's colour there. Black points are left
// out: the screen may be black before the frame.
std::vector<Sample> Samples(int screenWidth, int screenHeight)
{
    BuildTables();
    const std::vector<Rgb> frame = FrameColours(0);
    const auto [left, top, width, height] = PlacePicture(screenWidth, screenHeight);
    std::vector<Sample> samples;
    for (int gy = 1; gy <= 4; ++gy) {
        for (int gx = 1; gx <= 4; ++gx) {
            const int x = gx * ScreenWidth / 5;
            const int y = gy * ScreenHeight / 5;
            const Rgb colour = frame[std::size_t(y) * ScreenWidth + x];
            if (colour != Rgb{0, 0, 0}) {
                samples.push_back(
                    {left + (FirstPixelShowing(x, width, ScreenWidth) + FirstPixelShowing(x + 1, width, ScreenWidth)) / 2,
                     top + (FirstPixelShowing(y, height, ScreenHeight) + FirstPixelShowing(y + 1, height, ScreenHeight)) / 2,
                     colour});
            }
        }
    }
    return samples;
}

bool Shows(Display* display, Window root, const Sample& sample)
{
    XImage* image = XGetImage(display, root, sample.X, sample.Y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const Rgb seen{std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)};
    return seen == sample.Colour;
}

// Polls every millisecond; the first sample is checked alone until it matches.
void Watch(Display* display, const std::vector<Sample>& samples, double execMs, const char* result)
{
    const Window root = DefaultRootWindow(display);
    double shownMs = -1;
    while (NowMs() - execMs < 10'000) {
        bool all = true;
        for (const Sample& sample : samples) {
            if (!Shows(display, root, sample)) {
                all = false;
                break;
            }
        }
        if (all) {
            shownMs = NowMs();
            break;
        }
        const timespec pause = {0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
    FILE* out = std::fopen(result, "w");
    if (out == nullptr) {
        return;
    }
    if (shownMs < 0) {
        std::fprintf(out, "none\n");
    } else {
        std::fprintf(out, "%.1f\n", shownMs - execMs);
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RESULT PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    // Two pipes: the watcher says it is ready, then learns the time of the exec.
    int ready[2];
    int start[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(start, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return 2;
    }
    // Child and grandchild: the grandchild watches, so that no child of ours outlives the exec.
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        if (fork() != 0) {
            _exit(0);
        }
        close(ready[0]);
        close(start[1]);
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            std::fprintf(stderr, "no X display\n");
            _exit(2);
        }
        const std::vector<Sample> samples =
            Samples(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
        const char yes = 1;
        double execMs = 0;
        if (write(ready[1], &yes, 1) != 1 || read(start[0], &execMs, sizeof execMs) != sizeof execMs) {
            _exit(2);
        }
        Watch(display, samples, execMs, argv[1]);
        XCloseDisplay(display);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    close(ready[1]);
    close(start[0]);
    char yes = 0;
    if (read(ready[0], &yes, 1) != 1) {
        std::fprintf(stderr, "the watcher did not start\n");
        return 2;
    }
    const double execMs = NowMs();
    if (write(start[1], &execMs, sizeof execMs) != sizeof execMs) {
        return 2;
    }
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
