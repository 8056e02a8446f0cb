// The animation that frame_gif writes, read back with giflib's decoder: one whole cycle, every
// pixel the engine's colour, each frame shown for its share of the cycle, looping for ever; and
// the README's animation is what the tool makes today.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "frames.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tool's animation, in a file of the test's own (ctest runs the tests at once), removed when
// the test ends.
struct Made {
    Made(int step, int shrink);
    ~Made() { std::remove(Path.c_str()); }
    std::string Path;
};

Made::Made(int step, int shrink)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
        c = c == '/' ? '-' : c;
    }
    Path = ::testing::TempDir() + name + "-" + std::to_string(step) + "-" + std::to_string(shrink) + ".gif";
    const std::string command =
        std::string(FRAME_GIF) + " " + std::to_string(step) + " " + std::to_string(shrink) + " " + Path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

struct Case {
    int Step, Shrink, Delay;
};

class FrameGif : public ::testing::TestWithParam<Case> {};

TEST_P(FrameGif, HoldsAWholeCycleExactlyAndLoops)
{
    const auto [step, shrink, delay] = GetParam();
    const Made made(step, shrink);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(made.Path.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closed(gif, [](GifFileType* file) {
        int ignored = 0;
        DGifCloseFile(file, &ignored);
    });
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);

    ASSERT_EQ(gif->SWidth, ScreenWidth / shrink);
    ASSERT_EQ(gif->SHeight, ScreenHeight / shrink);
    ASSERT_EQ(gif->ImageCount, 256 / step);
    ASSERT_NE(gif->SColorMap, nullptr);

    // Loop for ever: the application extension before the first frame, with a count of 0.
    const SavedImage& first = gif->SavedImages[0];
    bool loops = false;
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
        loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                          next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0);
    }
    EXPECT_TRUE(loops);

    BuildTables();
    const int width = gif->SWidth;
    for (int image = 0; image < gif->ImageCount; ++image) {
        const SavedImage& saved = gif->SavedImages[image];
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, image, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, delay) << "image " << image;
        ASSERT_EQ(saved.ImageDesc.Width, width);
        ASSERT_EQ(saved.ImageDesc.Height, gif->SHeight);
        const ColorMapObject* colours = saved.ImageDesc.ColorMap != nullptr ? saved.ImageDesc.ColorMap : gif->SColorMap;
        // Image i is frame i * step, so the last one leads into frame 0 again.
        const std::vector<Rgb> frame = FrameColours(image * step);
        int wrong = 0;
        for (int y = 0; y < gif->SHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const GifColorType c = colours->Colors[saved.RasterBits[y * width + x]];
                wrong += Rgb{c.Red, c.Green, c.Blue} == frame[std::size_t(y * shrink) * ScreenWidth + x * shrink] ? 0 : 1;
            }
        }
        ASSERT_EQ(wrong, 0) << "image " << image << " (frame " << image * step << ")";
    }
}

// Delays in hundredths: step frames at 60 Hz, rounded, at least 2.
INSTANTIATE_TEST_SUITE_P(Animations, FrameGif,
                         ::testing::Values(Case{4, 2, 7}, Case{8, 1, 13}, Case{1, 4, 2}, Case{128, 1, 213}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Step" + std::to_string(info.param.Step) + "Shrink" +
                                    std::to_string(info.param.Shrink);
                         });

TEST(FrameGif, TheReadmeAnimationIsWhatTheToolMakes)
{
    const std::string readme = Bytes(README_GIF);
    ASSERT_FALSE(readme.empty()) << README_GIF;
    EXPECT_LE(readme.size(), 2u << 20);
    EXPECT_TRUE(readme == Bytes(Made(4, 2).Path)) << README_GIF << " is out of date; make it again with: frame_gif32 4 2 "
                                             << README_GIF;
}

} // namespace
