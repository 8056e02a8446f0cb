// Writes all 256 frames of the plasma, in the colours shown, to one file for programs that compare
// other renderings with the engine's: frames_rgb8 FILE or frames_rgb32 FILE. Frame 0 (the first
// one shown) comes first; each is 200 rows of 320 pixels of three bytes, red, green, blue.
#include <cstdio>

#include "frames.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    BuildTables();
    bool written = true;
    for (int k = 0; k < 256 && written; ++k) {
        const std::vector<Rgb> frame = FrameColours(k);
        static_assert(sizeof(Rgb) == 3, "the colours are written as they are stored");
        written = std::fwrite(frame.data(), sizeof(Rgb), frame.size(), file) == frame.size();
    }
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
