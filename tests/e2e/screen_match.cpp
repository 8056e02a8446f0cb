// Tells which of the 256 frames a screenshot of the whole screen shows: the picture must fill the
// largest centred 4:3 rectangle, black everywhere else, each of its 320 x 200 pixels a block of
// one colour, the colour the engine gives that pixel in one frame.
//
// Usage: plasma_screen_match<bits> SCREENSHOT.ppm   (binary PPM, 8 bits per sample)
// Prints the frame number (frames drawn before it) and exits 0; explains the mismatch and exits 1.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "renderer.h"
#include "screen.h"
#include "tables.h"

namespace {

struct Rgb {
    std::uint8_t R, G, B;
    bool operator==(const Rgb&) const = default;
};

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<Rgb> Pixels;
    const Rgb& At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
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
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height);
    in.read(reinterpret_cast<char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size() * 3));
    return static_cast<bool>(in);
}

[[maybe_unused]] Rgb Colour(const PaletteColor& colour) { return {colour.peRed, colour.peGreen, colour.peBlue}; }
Rgb Colour(std::uint32_t word)
{
    return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// An 8-bit pixel is shown through the ramp as the palette; a 32-bit one is its colour.
Rgb ColourOf(Pixel pixel) { return BitsPerPixel == 8 ? Colour(ColorRamp[pixel]) : Colour(pixel); }

// The colours of frames 0 to 255, in the order the program draws them.
std::vector<std::vector<Rgb>> AllFrames()
{
    BuildTables();
    std::vector<std::vector<Rgb>> frames(256, std::vector<Rgb>(ScreenWidth * ScreenHeight));
    std::vector<Pixel> memory(ScreenWidth * ScreenHeight);
    for (auto& frame : frames) {
        RenderFrame({memory.data(), static_cast<std::int32_t>(ScreenWidth * sizeof(Pixel))});
        for (std::size_t i = 0; i < memory.size(); ++i) {
            frame[i] = ColourOf(memory[i]);
        }
    }
    return frames;
}

std::string Describe(const Rgb& c)
{
    std::ostringstream text;
    text << "(" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << ")";
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    Image shot;
    if (argc != 2 || !ReadPpm(argv[1], shot)) {
        std::cerr << "usage: " << argv[0] << " SCREENSHOT.ppm (binary PPM, 8 bits per sample)\n";
        return 2;
    }
    // The largest 4:3 rectangle, centred.
    int width = shot.Width;
    int height = shot.Height;
    if (width * 3 > height * 4) {
        width = height * 4 / 3;
    } else {
        height = width * 3 / 4;
    }
    const int left = (shot.Width - width) / 2;
    const int top = (shot.Height - height) / 2;
    const bool exactBlocks = width % ScreenWidth == 0 && height % ScreenHeight == 0;

    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside && !(shot.At(x, y) == Rgb{0, 0, 0})) {
                std::cerr << "not black outside the " << width << "x" << height << " picture at " << x << "," << y
                          << ": " << Describe(shot.At(x, y)) << "\n";
                return 1;
            }
        }
    }

    // One colour per frame pixel: the whole block where the blocks are whole, else its middle.
    std::vector<Rgb> seen(ScreenWidth * ScreenHeight);
    for (int sy = 0; sy < ScreenHeight; ++sy) {
        for (int sx = 0; sx < ScreenWidth; ++sx) {
            const int x0 = left + sx * width / ScreenWidth;
            const int x1 = left + (sx + 1) * width / ScreenWidth;
            const int y0 = top + sy * height / ScreenHeight;
            const int y1 = top + (sy + 1) * height / ScreenHeight;
            const Rgb middle = shot.At((x0 + x1) / 2, (y0 + y1) / 2);
            seen[sy * ScreenWidth + sx] = middle;
            if (!exactBlocks) {
                continue;
            }
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    if (!(shot.At(x, y) == middle)) {
                        std::cerr << "block " << sx << "," << sy << " is not one colour: " << Describe(shot.At(x, y))
                                  << " at " << x << "," << y << ", " << Describe(middle) << " in its middle\n";
                        return 1;
                    }
                }
            }
        }
    }

    const auto frames = AllFrames();
    int best = 0;
    std::size_t bestMismatches = seen.size() + 1;
    for (int k = 0; k < 256; ++k) {
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            mismatches += seen[i] == frames[k][i] ? 0 : 1;
        }
        if (mismatches == 0) {
            std::cout << k << "\n";
            return 0;
        }
        if (mismatches < bestMismatches) {
            best = k;
            bestMismatches = mismatches;
        }
    }
    std::size_t first = 0;
    while (seen[first] == frames[best][first]) {
        ++first;
    }
    std::cerr << "no frame matches; nearest is frame " << best << " with " << bestMismatches
              << " pixels off, the first at " << first % ScreenWidth << "," << first / ScreenWidth << ": "
              << Describe(seen[first]) << " instead of " << Describe(frames[best][first]) << "\n";
    return 1;
}
