// Writes one frame of the plasma as a PNG, so the picture can be looked at without a display:
//     frame_png8 K FILE.png [WIDTHxHEIGHT]   (frame_png32 alike)
// K counted from 0 (the first frame shown). The picture is 320 x 200, or the size given, which
// the frame fills as on a screen of that shape, each pixel a block where the programs would draw
// it (640x480: the 4:3 shape the programs show). Exit code 2 for a wrong command line, 1 when the
// file cannot be written.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame_number.h"
#include "frames.h"
#include "picture_place.h"
#include "ppm.h"

namespace {

// Null if `text` is a size from 320 x 200 up to the largest picture taken, else what is wrong.
const char* PictureSize(const char* text, int& width, int& height)
{
    char rest = 0;
    if (std::sscanf(text, "%5dx%5d%c", &width, &height, &rest) != 2 || text[0] < '0' || text[0] > '9') {
        return "is not WIDTHxHEIGHT, such as 640x480";
    }
    if (width < ScreenWidth || height < ScreenHeight || width > PpmMaxSide || height > PpmMaxSide) {
        return "is out of range: from 320x200 to 16384x16384";
    }
    return nullptr;
}

// The frame filling a picture of the given size, each picture pixel the frame pixel under its
// centre, as the programs scale it.
std::vector<Rgb> Scaled(const std::vector<Rgb>& frame, int width, int height)
{
    std::vector<Rgb> picture(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const int sourceY = SourcePixelShown(y, height, ScreenHeight);
        for (int x = 0; x < width; ++x) {
            picture[std::size_t(y) * width + x] =
                frame[std::size_t(sourceY) * ScreenWidth + SourcePixelShown(x, width, ScreenWidth)];
        }
    }
    return picture;
}

bool WritePng(const char* path, const std::vector<Rgb>& frame, int width, int height)
{
    static_assert(sizeof(Rgb) == 3, "rows are handed to the PNG writer as they are");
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
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(&frame[std::size_t(y) * width]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    int frame = 0;
    int width = ScreenWidth;
    int height = ScreenHeight;
    const bool counted = argc == 3 || argc == 4;
    const char* problem = counted ? FrameNumber(argv[1], frame) : nullptr;
    const char* sizeProblem = argc == 4 ? PictureSize(argv[3], width, height) : nullptr;
    if (!counted) {
        std::fprintf(stderr, "%s: expected a frame number, a file name and maybe a size, got %d argument%s\n",
                     argv[0], argc - 1, argc == 2 ? "" : "s");
    } else if (problem != nullptr) {
        std::fprintf(stderr, "%s: frame \"%s\" %s\n", argv[0], argv[1], problem);
    } else if (sizeProblem != nullptr) {
        std::fprintf(stderr, "%s: size \"%s\" %s\n", argv[0], argv[3], sizeProblem);
    }
    if (!counted || problem != nullptr || sizeProblem != nullptr) {
        std::fprintf(stderr, "usage: %s FRAME(0-255) FILE.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    BuildTables();
    errno = 0;
    if (!WritePng(argv[2], Scaled(FrameColours(frame), width, height), width, height)) {
        std::fprintf(stderr, "%s: cannot write %s%s%s\n", argv[0], argv[2], errno != 0 ? ": " : "",
                     errno != 0 ? std::strerror(errno) : "");
        return 1;
    }
    return 0;
}
