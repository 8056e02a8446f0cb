// Writes one frame of the plasma as a 320 x 200 PNG, so the picture can be looked at without a
// display: frame_png8 K FILE or frame_png32 K FILE, K counted from 0 (the first frame shown).
// Exit code 2 for a wrong command line, 1 when the file cannot be written.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame_number.h"
#include "frames.h"

namespace {

bool WritePng(const char* path, const std::vector<Rgb>& frame)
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
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < ScreenHeight; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(&frame[std::size_t(y) * ScreenWidth]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    int frame = 0;
    const char* problem = argc == 3 ? FrameNumber(argv[1], frame) : nullptr;
    if (argc != 3) {
        std::fprintf(stderr, "%s: expected a frame number and a file name, got %d argument%s\n", argv[0], argc - 1,
                     argc == 2 ? "" : "s");
    } else if (problem != nullptr) {
        std::fprintf(stderr, "%s: frame \"%s\" %s\n", argv[0], argv[1], problem);
    }
    if (argc != 3 || problem != nullptr) {
        std::fprintf(stderr, "usage: %s FRAME(0-255) FILE.png\n", argv[0]);
        return 2;
    }
    BuildTables();
    errno = 0;
    if (!WritePng(argv[2], FrameColours(frame))) {
        std::fprintf(stderr, "%s: cannot write %s%s%s\n", argv[0], argv[2], errno != 0 ? ": " : "",
                     errno != 0 ? std::strerror(errno) : "");
        return 1;
    }
    return 0;
}
