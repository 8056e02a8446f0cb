// Tells which of the engine's 256 frames a screenshot shows, pixel for pixel in RGB.
//     plasma_frame_match<bits> SCREENSHOT.ppm [BEST.ppm]
// Prints "frame K" and exits 0 when the binary PPM (P6, 320 x 200, maxval 255) equals frame K
// (K = 0 .. 255, the frames repeat after 256); otherwise prints how close the nearest frame
// came, writes that frame to BEST.ppm if given, and exits 1.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "renderer.h"
#include "tables.h"

namespace {

constexpr int FrameCount = 256;
constexpr std::size_t FrameBytes = ScreenWidth * ScreenHeight * 3;

struct Rgb {
    std::uint8_t red, green, blue;
};

// What the screen shows for a stored pixel: the palette's colour at 8 bits, the word at 32.
template <typename Stored>
Rgb Shown(Stored pixel)
{
    if constexpr (BitsPerPixel == 8) {
        const PaletteColor& color = ColorRamp[pixel];
        return {color.peRed, color.peGreen, color.peBlue};
    } else {
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    }
}

// The next header token of a PPM, skipping white space and comments.
bool ReadToken(const std::string& file, std::size_t& at, std::string& token)
{
    token.clear();
    while (at < file.size()) {
        const char c = file[at];
        if (c == '#') {
            while (at < file.size() && file[at] != '\n') {
                ++at;
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else {
            break;
        }
    }
    while (at < file.size() && std::string(" \t\n\r").find(file[at]) == std::string::npos) {
        token += file[at++];
    }
    return !token.empty();
}

// The RGB bytes of a 320 x 200 binary PPM, or an empty vector with a message.
std::vector<std::uint8_t> ReadScreenshot(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    std::string magic, width, height, maxval;
    if (!ReadToken(file, at, magic) || !ReadToken(file, at, width) || !ReadToken(file, at, height) ||
        !ReadToken(file, at, maxval) || magic != "P6" || maxval != "255") {
        std::fprintf(stderr, "%s: not a binary PPM with 8-bit samples\n", path);
        return {};
    }
    if (width != std::to_string(ScreenWidth) || height != std::to_string(ScreenHeight)) {
        std::fprintf(stderr, "%s: %s x %s pixels, not %d x %d\n", path, width.c_str(), height.c_str(), ScreenWidth,
                     ScreenHeight);
        return {};
    }
    ++at; // the single white space before the samples
    if (file.size() - at != FrameBytes) {
        std::fprintf(stderr, "%s: %zu bytes of samples, not %zu\n", path, file.size() - at, FrameBytes);
        return {};
    }
    return {file.begin() + static_cast<std::ptrdiff_t>(at), file.end()};
}

void WriteFrame(const char* path, const std::vector<std::uint8_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << ScreenWidth << ' ' << ScreenHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.ppm [BEST.ppm]\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> shot = ReadScreenshot(argv[1]);
    if (shot.empty()) {
        return 2;
    }

    BuildTables();
    std::vector<Pixel> frame(ScreenWidth * ScreenHeight);
    std::vector<std::uint8_t> rgb(FrameBytes), best;
    long bestMismatches = -1;
    int bestFrame = 0;
    for (int k = 0; k < FrameCount; ++k) {
        RenderFrame({frame.data(), static_cast<std::int32_t>(ScreenWidth * sizeof(Pixel))});
        long mismatches = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const Rgb color = Shown(frame[i]);
            rgb[3 * i] = color.red;
            rgb[3 * i + 1] = color.green;
            rgb[3 * i + 2] = color.blue;
            mismatches += shot[3 * i] != color.red || shot[3 * i + 1] != color.green || shot[3 * i + 2] != color.blue;
        }
        if (mismatches == 0) {
            std::printf("frame %d\n", k);
            return 0;
        }
        if (bestMismatches < 0 || mismatches < bestMismatches) {
            bestMismatches = mismatches;
            bestFrame = k;
            best = rgb;
        }
    }
    std::printf("no frame matches: the nearest, frame %d, differs in %ld of %d pixels\n", bestFrame, bestMismatches,
                ScreenWidth * ScreenHeight);
    if (argc == 3) {
        WriteFrame(argv[2], best);
    }
    return 1;
}
