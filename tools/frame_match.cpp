// Tells which of the 256 frames a screenshot shows:
//     frame_match8 SCREENSHOT.ppm [NEAREST.ppm] [--except=X,Y,W,H]
// (frame_match32 alike; binary PPM, 8-bit samples). A 320 x 200 screenshot is the display mode
// itself, pixel for pixel. A larger one is a screen on which the frame fills the largest centred
// 4:3 rectangle, each pixel a block of one colour where the blocks are whole, black around it.
// --except names a rectangle of the screen that another window covers: its pixels, and the frame
// pixels whose blocks it touches, are not looked at. Prints the frame number (0 = the first frame
// shown) and exits 0; else prints what differs, writes the nearest frame to NEAREST.ppm if given,
// exits 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frames.h"

namespace {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<Rgb> Pixels;
    const Rgb& At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
};

bool ReadPpm(const char* path, Image& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic;
    // Comments may follow the magic number.
    while (in >> std::ws && in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
    }
    in >> image.Width >> image.Height >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || image.Width <= 0 || image.Height <= 0) {
        return false;
    }
    image.Pixels.resize(std::size_t(image.Width) * image.Height);
    in.read(reinterpret_cast<char*>(image.Pixels.data()), std::streamsize(image.Pixels.size() * sizeof(Rgb)));
    return bool(in);
}

void WritePpm(const char* path, const std::vector<Rgb>& frame)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << ScreenWidth << ' ' << ScreenHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size() * sizeof(Rgb)));
}

struct Described {
    char Text[16];
    const char* c_str() const { return Text; }
};

Described Describe(const Rgb& c)
{
    Described text;
    std::snprintf(text.Text, sizeof text.Text, "(%d, %d, %d)", c.Red, c.Green, c.Blue);
    return text;
}

// A rectangle of the screenshot left out of the comparison; empty unless --except names one.
struct Covered {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Touches(int x0, int y0, int x1, int y1) const
    {
        return x0 < X + Width && X < x1 && y0 < Y + Height && Y < y1;
    }
};

// The 320 x 200 colours the screenshot shows, or an empty vector with the reason printed; known[i]
// tells whether frame pixel i was seen (not under the covered rectangle).
std::vector<Rgb> ShownFrame(const Image& shot, const Covered& covered, std::vector<bool>& known)
{
    known.assign(std::size_t(ScreenWidth) * ScreenHeight, true);
    if (shot.Width == ScreenWidth && shot.Height == ScreenHeight) {
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                known[std::size_t(y) * ScreenWidth + x] = !covered.Contains(x, y);
            }
        }
        return shot.Pixels;
    }
    int width = shot.Width;
    int height = shot.Height;
    if (width * 3 > height * 4) {
        width = height * 4 / 3;
    } else {
        height = width * 3 / 4;
    }
    const int left = (shot.Width - width) / 2;
    const int top = (shot.Height - height) / 2;
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside && !covered.Contains(x, y) && !(shot.At(x, y) == Rgb{0, 0, 0})) {
                std::printf("not black outside the %dx%d picture at %d,%d: %s\n", width, height, x, y,
                            Describe(shot.At(x, y)).c_str());
                return {};
            }
        }
    }

    // One colour per frame pixel: the whole block where the blocks are whole, else its middle.
    const bool wholeBlocks = width % ScreenWidth == 0 && height % ScreenHeight == 0;
    std::vector<Rgb> seen(std::size_t(ScreenWidth) * ScreenHeight);
    for (int sy = 0; sy < ScreenHeight; ++sy) {
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            const int x0 = left + sx * width / ScreenWidth;
            const int x1 = left + (sx + 1) * width / ScreenWidth;
            const int y0 = top + sy * height / ScreenHeight;
            const int y1 = top + (sy + 1) * height / ScreenHeight;
            if (covered.Touches(x0, y0, x1, y1)) {
                known[std::size_t(sy) * ScreenWidth + sx] = false;
                continue;
            }
            const Rgb middle = shot.At((x0 + x1) / 2, (y0 + y1) / 2);
            seen[std::size_t(sy) * ScreenWidth + sx] = middle;
            for (int y = y0; wholeBlocks && y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    if (!(shot.At(x, y) == middle)) {
                        std::printf("block %d,%d is not one colour: %s at %d,%d, %s in its middle\n", sx, sy,
                                    Describe(shot.At(x, y)).c_str(), x, y, Describe(middle).c_str());
                        return {};
                    }
                }
            }
        }
    }
    return seen;
}

} // namespace

int main(int argc, char** argv)
{
    Image shot;
    Covered covered;
    const char* nearestPath = nullptr;
    bool understood = argc >= 2 && ReadPpm(argv[1], shot);
    for (int i = 2; understood && i < argc; ++i) {
        if (std::strncmp(argv[i], "--except=", 9) == 0) {
            understood = std::sscanf(argv[i] + 9, "%d,%d,%d,%d", &covered.X, &covered.Y, &covered.Width,
                                     &covered.Height) == 4;
        } else {
            understood = nearestPath == nullptr;
            nearestPath = argv[i];
        }
    }
    if (!understood) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.ppm [NEAREST.ppm] [--except=X,Y,W,H] (binary PPM, 8-bit samples)\n",
                     argv[0]);
        return 2;
    }
    std::vector<bool> known;
    const std::vector<Rgb> seen = ShownFrame(shot, covered, known);
    if (seen.empty()) {
        return 1;
    }

    BuildTables();
    std::vector<Rgb> nearest;
    std::size_t nearestMismatches = seen.size() + 1;
    int nearestFrame = 0;
    for (int k = 0; k < 256; ++k) {
        std::vector<Rgb> frame = FrameColours(k);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            mismatches += !known[i] || seen[i] == frame[i] ? 0 : 1;
        }
        if (mismatches == 0) {
            std::printf("%d\n", k);
            return 0;
        }
        if (mismatches < nearestMismatches) {
            nearestMismatches = mismatches;
            nearestFrame = k;
            nearest = std::move(frame);
        }
    }
    std::size_t first = 0;
    while (!known[first] || seen[first] == nearest[first]) {
        ++first;
    }
    std::printf("no frame matches; the nearest, frame %d, differs in %zu of %zu pixels, the first at %zu,%zu: %s "
                "instead of %s\n",
                nearestFrame, nearestMismatches, seen.size(), first % ScreenWidth, first / ScreenWidth,
                Describe(seen[first]).c_str(), Describe(nearest[first]).c_str());
    if (nearestPath != nullptr) {
        WritePpm(nearestPath, nearest);
    }
    return 1;
}
