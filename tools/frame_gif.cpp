// Writes one whole cycle of the plasma as an animated GIF that loops for ever, losslessly: the
// frames' colours are the 256 of the colour ramp, so one global colour table holds them exactly.
//     frame_gif8 STEP SHRINK FILE.gif   (frame_gif32 alike)
// STEP: every STEP-th frame (1, 2, 4 ... 128), each shown for the time the programs take for
// STEP frames at 60 Hz, so that the last frame leads back into the first as on the screen.
// SHRINK: 1 for the full 320 x 200, 2 or 4 for every second or fourth pixel of every second or
// fourth row. Exit code 2 for a wrong command line, 1 when the file cannot be written.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "frame_number.h"
#include "frames.h"

namespace {

struct Animation {
    int Width, Height, Delay; // Delay in hundredths of a second, per frame
    std::vector<std::vector<GifPixelType>> Frames;
    std::vector<GifColorType> Colours;
};

// The chosen frames, shrunk, as indices into the colours they use; false if they use more than
// a GIF's 256.
bool Collect(int step, int shrink, Animation& animation)
{
    animation.Width = ScreenWidth / shrink;
    animation.Height = ScreenHeight / shrink;
    // Rounded to the nearest hundredth, at least the two that every viewer honours.
    animation.Delay = std::max(2, (step * 100 + 30) / 60);
    std::map<std::uint32_t, GifPixelType> index;
    for (int k = 0; k < 256; k += step) {
        const std::vector<Rgb> frame = FrameColours(k);
        std::vector<GifPixelType>& pixels = animation.Frames.emplace_back();
        for (int y = 0; y < ScreenHeight; y += shrink) {
            for (int x = 0; x < ScreenWidth; x += shrink) {
                const Rgb& c = frame[std::size_t(y) * ScreenWidth + x];
                const std::uint32_t key = std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
                auto [place, added] = index.try_emplace(key, GifPixelType(animation.Colours.size()));
                if (added) {
                    if (animation.Colours.size() == 256) {
                        return false;
                    }
                    animation.Colours.push_back({c.Red, c.Green, c.Blue});
                }
                pixels.push_back(place->second);
            }
        }
    }
    animation.Colours.resize(256, GifColorType{0, 0, 0});
    return true;
}

// giflib's error code, or 0 once the file is complete.
int Write(const char* path, Animation& animation)
{
    // Opened here, as any other file would be: giflib's own open makes it readable to its owner only.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) {
        return E_GIF_ERR_OPEN_FAILED;
    }
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(descriptor, &error);
    if (gif == nullptr) {
        close(descriptor);
        return error;
    }
    EGifSetGifVersion(gif, true);
    ColorMapObject* colours = GifMakeMapObject(256, animation.Colours.data());
    bool written = colours != nullptr &&
                   EGifPutScreenDesc(gif, animation.Width, animation.Height, 8, 0, colours) == GIF_OK;
    // The application extension that browsers read as "loop for ever".
    static const char application[] = "NETSCAPE2.0";
    GifByteType forever[3] = {1, 0, 0};
    written = written && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif, 11, application) == GIF_OK &&
              EGifPutExtensionBlock(gif, sizeof forever, forever) == GIF_OK &&
              EGifPutExtensionTrailer(gif) == GIF_OK;
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, animation.Delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const std::size_t extensionLength = EGifGCBToExtension(&control, extension);
    for (std::vector<GifPixelType>& pixels : animation.Frames) {
        written = written && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, animation.Width, animation.Height, false, nullptr) == GIF_OK &&
                  EGifPutLine(gif, pixels.data(), int(pixels.size())) == GIF_OK;
    }
    const int failure = written ? 0 : gif->Error;
    GifFreeMapObject(colours);
    if (EGifCloseFile(gif, &error) != GIF_OK || !written) {
        return failure != 0 ? failure : error;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int step = 0;
    int shrink = 0;
    const char* problem = nullptr;
    char text[160];
    if (argc != 4) {
        std::snprintf(text, sizeof text, "expected a step, a shrink factor and a file name, got %d argument%s",
                      argc - 1, argc == 2 ? "" : "s");
        problem = text;
    } else if (const char* wrong = FrameNumber(argv[1], step); wrong != nullptr || step == 0 || 256 % step != 0) {
        std::snprintf(text, sizeof text, "step \"%s\" %s", argv[1],
                      wrong != nullptr ? wrong : "does not divide the 256 frames of a cycle: use 1, 2, 4 ... 128");
        problem = text;
    } else if (std::strcmp(argv[2], "1") != 0 && std::strcmp(argv[2], "2") != 0 && std::strcmp(argv[2], "4") != 0) {
        std::snprintf(text, sizeof text, "shrink factor \"%s\" is not 1, 2 or 4", argv[2]);
        problem = text;
    } else {
        shrink = argv[2][0] - '0';
    }
    if (problem != nullptr) {
        std::fprintf(stderr, "%s: %s\nusage: %s STEP(1, 2, 4 ... 128) SHRINK(1, 2 or 4) FILE.gif\n", argv[0], problem,
                     argv[0]);
        return 2;
    }
    BuildTables();
    Animation animation;
    if (!Collect(step, shrink, animation)) {
        std::fprintf(stderr, "%s: the frames have more than the 256 colours of a GIF\n", argv[0]);
        return 1;
    }
    if (const int error = Write(argv[3], animation); error != 0) {
        std::fprintf(stderr, "%s: cannot write %s: %s%s%s\n", argv[0], argv[3], GifErrorString(error),
                     error == E_GIF_ERR_OPEN_FAILED ? ": " : "", error == E_GIF_ERR_OPEN_FAILED ? std::strerror(errno) : "");
        return 1;
    }
    return 0;
}
