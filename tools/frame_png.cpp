// Writes one frame of the plasma as a 320 x 200 PNG, so the picture can be looked at without a
// display: frame_png8 K FILE or frame_png32 K FILE, K counted from 0 (the first frame shown).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "renderer.h"
#include "tables.h"

namespace {

// The colour the display shows for a pixel: through the palette at 8 bits, the word itself at 32.
template <typename ScreenPixel>
void ToRgb(ScreenPixel pixel, png_byte* rgb)
{
    std::uint32_t word;
    if constexpr (sizeof(ScreenPixel) == 1) {
        const auto& color = ColorRamp[pixel];
        word = std::uint32_t(color.peRed) << 16 | std::uint32_t(color.peGreen) << 8 | color.peBlue;
    } else {
        word = pixel;
    }
    rgb[0] = png_byte(word >> 16);
    rgb[1] = png_byte(word >> 8);
    rgb[2] = png_byte(word);
}

bool WritePng(const char* path, const std::vector<png_byte>& rgb)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < ScreenHeight; ++y) {
        png_write_row(png, &rgb[std::size_t(y) * ScreenWidth * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long frame = argc == 3 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 3 || *end != '\0' || frame < 0 || frame > 255) {
        std::fprintf(stderr, "usage: %s FRAME(0-255) FILE.png\n", argv[0]);
        return 2;
    }

    BuildTables();
    // Frame K is drawn after K frames, each of which moves the phases by -2 and -1.
    PhaseA = std::int32_t(-2 * frame);
    PhaseB = std::int32_t(-frame);
    std::vector<Pixel> pixels(std::size_t(ScreenWidth) * ScreenHeight);
    RenderFrame({pixels.data(), std::int32_t(ScreenWidth * sizeof(Pixel))});

    std::vector<png_byte> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ToRgb(pixels[i], &rgb[i * 3]);
    }
    if (!WritePng(argv[2], rgb)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
