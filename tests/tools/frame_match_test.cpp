// frame_match on screenshots of the engine's frames as the programs show them: at every size it
// takes, the blocks of one and two pixels included, it names the frame, and every frame that is the
// same picture; a picture the programs would not show is refused. The screenshots are made here by
// the rule itself, written out (the stand-in's scaling is checked against the same formula by its
// own tests), not by the tools' code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "frames.h"
#include "ppm.h"

namespace {

const char* const Tools[] = {FRAME_MATCH8, FRAME_MATCH32};

// How a screen pixel is given its frame pixel: the one under its centre, the later of the two where
// the centre lies on their edge (the framebuffer route); the same but the earlier one on an edge (GL
// across); or as the X server's RENDER computes it, in 16.16 fixed point: the scale factor cut to a
// whole number of 1/65536, the centre multiplied by it and rounded, the pixel a 1/65536 before that;
// or as Wine's DirectDraw stretches a blit: from the pixel's left edge, in steps of the scale factor
// cut to a whole number of 1/65536, so that its blocks start a pixel late here and there.
enum class Sampler { Exact, EarlierOnEdges, XServer, LeftEdgeCut };

int Under(int d, int shown, int source, Sampler sampler)
{
    const long long centre = (2LL * d + 1) * source;
    const int pixel = int(centre / (2LL * shown));
    switch (sampler) {
    case Sampler::Exact: return pixel;
    case Sampler::EarlierOnEdges: return centre % (2LL * shown) == 0 ? pixel - 1 : pixel;
    case Sampler::XServer: break;
    case Sampler::LeftEdgeCut: return int(d * ((long long)source * 65536 / shown) >> 16);
    }
    const long long factor = (long long)(double(source) / shown * 65536);
    const long long point = (factor * (2LL * d + 1) * 32768 + 0x8000) >> 16;
    return int((point - 1) >> 16);
}

const std::vector<Rgb>& Frame(int k)
{
    static std::vector<std::vector<Rgb>> frames;
    if (frames.empty()) {
        BuildTables();
        for (int j = 0; j < 256; ++j) {
            frames.push_back(FrameColours(j));
        }
    }
    return frames[k];
}

PpmImage Black(int width, int height)
{
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3, 0)};
}

void Put(PpmImage& image, int x, int y, Rgb colour)
{
    std::uint8_t* sample = &image.Samples[(std::size_t(y) * image.Width + x) * 3];
    sample[0] = colour.Red;
    sample[1] = colour.Green;
    sample[2] = colour.Blue;
}

// The frame at `left`, `top` in a `width` x `height` rectangle of the picture, each pixel the one
// that `pick` says.
template <typename Pick>
void Draw(PpmImage& image, const std::vector<Rgb>& frame, int left, int top, int width, int height, Pick pick)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [sx, sy] = pick(x, y, width, height);
            Put(image, left + x, top + y, frame[std::size_t(sy) * ScreenWidth + sx]);
        }
    }
}

struct At {
    int X, Y;
};

// A screen as the programs show frame k on it: black, the frame in the largest centred 4:3
// rectangle, each screen pixel the frame pixel under its centre.
PpmImage Screen(int k, int width, int height, Sampler sampler)
{
    PpmImage image = Black(width, height);
    const bool wider = (long long)width * 3 > (long long)height * 4;
    const int pictureWidth = wider ? height * 4 / 3 : width;
    const int pictureHeight = wider ? height : width * 3 / 4;
    Draw(image, Frame(k), (width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight,
         [sampler](int x, int y, int w, int h) {
             return At{Under(x, w, ScreenWidth, sampler), Under(y, h, ScreenHeight, sampler)};
         });
    return image;
}

// Frame k at a whole scale, filling the picture.
PpmImage Scaled(int k, int across, int down)
{
    PpmImage image = Black(ScreenWidth * across, ScreenHeight * down);
    Draw(image, Frame(k), 0, 0, image.Width, image.Height,
         [across, down](int x, int y, int, int) { return At{x / across, y / down}; });
    return image;
}

struct Answer {
    int Code;
    std::string Said; // stdout and stderr
};

// The tool's answer for the picture, written to a file of the test's own (ctest runs the tests at
// once).
Answer Match(const char* tool, const PpmImage& picture, const std::string& options = "")
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
        c = c == '/' ? '-' : c;
    }
    const std::string path = ::testing::TempDir() + name + ".ppm";
    std::string error;
    EXPECT_TRUE(WritePpm(path.c_str(), picture, error)) << path << " " << error;
    Answer answer{-1, {}};
    FILE* out = popen((std::string(tool) + " " + path + " " + options + " 2>&1").c_str(), "r");
    if (out == nullptr) {
        ADD_FAILURE() << "cannot run " << tool;
        return answer;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        answer.Said += buffer;
    }
    const int status = pclose(out);
    answer.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::remove(path.c_str());
    return answer;
}

// Every frame that is the same picture as frame k, smallest first, as the tool names them.
std::string FramesLike(int k)
{
    std::string names;
    for (int j = 0; j < 256; ++j) {
        if (Frame(j) == Frame(k)) {
            names += names.empty() ? "" : " ";
            names += std::to_string(j);
        }
    }
    return names + "\n";
}

struct Case {
    const char* Name;
    int Width, Height;
    Sampler Sampling;
    int Frame;
};

// Sizes the tool takes, where the programs' blocks are uneven: one and two pixels, a black column
// or row beside the picture, bars at the sides and above and below, centres on the edges of frame
// pixels (rows of 400 x 300, every ninth column of 1920 x 1080, column 666 of 1333 x 1000) shown
// either way, the X server's arithmetic (on 1366 x 768 row 564 shows frame row 146, not 147); and
// whole blocks.
const Case Screens[] = {
    {"320x240", 320, 240, Sampler::Exact, 5},
    {"400x300", 400, 300, Sampler::Exact, 77},
    {"400x300_EarlierOnEdges", 400, 300, Sampler::EarlierOnEdges, 77},
    {"400x300_XServer", 400, 300, Sampler::XServer, 77},
    {"640x480", 640, 480, Sampler::Exact, 130},
    {"321x241", 321, 241, Sampler::Exact, 201},
    {"321x241_XServer", 321, 241, Sampler::XServer, 201},
    {"427x240_BarsAtTheSides", 427, 240, Sampler::Exact, 18},
    {"320x300_BarsAboveAndBelow", 320, 300, Sampler::Exact, 250},
    {"1920x1080", 1920, 1080, Sampler::Exact, 99},
    {"1920x1080_EarlierOnEdges", 1920, 1080, Sampler::EarlierOnEdges, 99},
    {"1920x1080_XServer", 1920, 1080, Sampler::XServer, 99},
    {"1366x768", 1366, 768, Sampler::Exact, 3},
    {"1366x768_XServer", 1366, 768, Sampler::XServer, 3},
    {"2560x1600_XServer", 2560, 1600, Sampler::XServer, 64},
    {"1280x1024_BarsAboveAndBelow", 1280, 1024, Sampler::Exact, 160},
    {"1600x1000_EarlierOnEdges", 1600, 1000, Sampler::EarlierOnEdges, 41},
    {"1600x1200", 1600, 1200, Sampler::Exact, 222},
};

void PrintTo(const Case& screen, std::ostream* out)
{
    *out << screen.Name << ", frame " << screen.Frame;
}

class ShownByTheProgramsRule : public ::testing::TestWithParam<Case> {};

TEST_P(ShownByTheProgramsRule, IsThatFrame)
{
    const Case& screen = GetParam();
    const PpmImage picture = Screen(screen.Frame, screen.Width, screen.Height, screen.Sampling);
    for (const char* tool : Tools) {
        const Answer answer = Match(tool, picture);
        EXPECT_EQ(answer.Code, 0) << tool << ": " << answer.Said;
        EXPECT_EQ(answer.Said, FramesLike(screen.Frame)) << tool;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameMatch, ShownByTheProgramsRule, ::testing::ValuesIn(Screens),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FrameMatch, TheFrameAtAWholeScaleIsThatFrame)
{
    for (const auto [across, down] : {At{1, 1}, At{2, 2}, At{3, 5}}) {
        for (const char* tool : Tools) {
            const Answer answer = Match(tool, Scaled(17, across, down));
            EXPECT_EQ(answer.Code, 0) << tool << " at " << across << " x " << down << ": " << answer.Said;
            EXPECT_EQ(answer.Said, "17\n") << tool << " at " << across << " x " << down;
        }
    }
}

// Frames that are the same picture (the engine's own frames, compared here) are all named, on one
// line, as the frame itself and on a screen.
TEST(FrameMatch, NamesEveryFrameThatIsThePicture)
{
    std::vector<int> alike;
    for (int k = 0; k < 256; ++k) {
        if (FramesLike(k) != std::to_string(k) + "\n") {
            alike.push_back(k);
        }
    }
    ASSERT_FALSE(alike.empty()) << "no two frames are the same picture: nothing to name twice";
    for (const int k : alike) {
        for (const PpmImage& picture : {Scaled(k, 1, 1), Screen(k, 1920, 1080, Sampler::Exact)}) {
            for (const char* tool : Tools) {
                const Answer answer = Match(tool, picture);
                EXPECT_EQ(answer.Code, 0) << tool << ": " << answer.Said;
                EXPECT_EQ(answer.Said, FramesLike(k)) << tool << ", frame " << k << " at " << picture.Width << " x "
                                                      << picture.Height;
            }
        }
    }
}

// Another window over the middle of a frame pixel's block, up to the edge of the next block, whose
// first column has its centre on that edge and shows the covered frame pixel (as the X server does):
// that block is not looked at where it may show what is covered, and the rest is the frame.
TEST(FrameMatch, ACoverBesideAnEdgeLeavesOutWhatMayShowTheCoveredPixel)
{
    // On 1920 x 1080 the picture starts at column 240; frame column 4 is picture columns 18 to 21,
    // frame column 5 starts at 22, on the edge.
    PpmImage picture = Screen(99, 1920, 1080, Sampler::EarlierOnEdges);
    for (int y = 0; y < 100; ++y) {
        for (int x = 240 + 19; x < 240 + 22; ++x) {
            Put(picture, x, y, {255, 255, 255});
        }
    }
    for (const char* tool : Tools) {
        const Answer answer = Match(tool, picture, "--except=259,0,3,100");
        EXPECT_EQ(answer.Code, 0) << tool << ": " << answer.Said;
        EXPECT_EQ(answer.Said, "99\n") << tool;
    }
}

// A stretch that puts the edges between the blocks its own way is refused, unless only the middles
// of the blocks are to be read; the bars around the picture must still be black.
TEST(FrameMatch, TheMiddlesOfTheBlocksAloneAreReadOnlyWhenAskedFor)
{
    PpmImage picture = Screen(77, 1920, 1080, Sampler::LeftEdgeCut);
    PpmImage barred = picture;
    Put(barred, 10, 500, {255, 255, 255});
    for (const char* tool : Tools) {
        EXPECT_EQ(Match(tool, picture).Code, 1) << tool;
        const Answer middles = Match(tool, picture, "--middles");
        EXPECT_EQ(middles.Code, 0) << tool << ": " << middles.Said;
        EXPECT_EQ(middles.Said, "77\n") << tool;
        EXPECT_EQ(Match(tool, barred, "--middles").Code, 1) << tool;
    }
}

struct Fault {
    const char* Name;
    PpmImage (*Make)();
    const char* Said; // what the tool says of it
    int Nearest;      // the frame it writes as the nearest
};

// Pictures the programs would not show, and the nearest frame of each, which the tool writes out
// whatever made it refuse the picture.
const Fault Faults[] = {
    // The blocks where the top edge of each screen row, not its centre, falls: rows 1 and 2 show
    // frame rows 0 and 1, not 1 and 2.
    {"RowsByLeftEdges_320x240",
     [] {
         PpmImage image = Black(320, 240);
         Draw(image, Frame(5), 0, 0, 320, 240, [](int x, int y, int, int h) { return At{x, y * ScreenHeight / h}; });
         return image;
     },
     "no frame matches; the nearest, frame 5,", 5},
    // Every column whose centre lies on an edge shows the frame pixel before it, and one more that
    // is not on an edge does too: picture column 23, the second of frame column 5 (22 is on an edge).
    {"ColumnNotOnAnEdgeShowsThePixelBefore_1920x1080",
     [] {
         PpmImage image = Black(1920, 1080);
         Draw(image, Frame(99), 240, 0, 1440, 1080, [](int x, int y, int w, int h) {
             return At{x == 23 ? 4 : Under(x, w, ScreenWidth, Sampler::EarlierOnEdges), Under(y, h, ScreenHeight, Sampler::Exact)};
         });
         return image;
     },
     "frame 99 in the middles of the blocks, but not where the programs put its pixels: ", 99},
    // One frame pixel of another colour, one of those shown by two rows.
    {"OnePixelOff_320x240",
     [] {
         PpmImage image = Screen(5, 320, 240, Sampler::Exact);
         int y = 0;
         while (Under(y, 240, ScreenHeight, Sampler::Exact) != Under(y + 1, 240, ScreenHeight, Sampler::Exact)) {
             ++y;
         }
         Put(image, 17, y, {255, 255, 255});
         Put(image, 17, y + 1, {255, 255, 255});
         return image;
     },
     "no frame matches; the nearest, frame 5, differs in 1 of 64000 pixels, the first at 17,", 5},
    {"BarNotBlack_321x241",
     [] {
         PpmImage image = Screen(201, 321, 241, Sampler::Exact);
         Put(image, 200, 240, {0, 0, 1});
         return image;
     },
     "not black outside the 321x240 picture at 200,240", 201},
    // Another window, not left out with --except, over the bar and the picture's left edge.
    {"WindowOverTheBarAndThePicture_1920x1080",
     [] {
         PpmImage image = Screen(99, 1920, 1080, Sampler::Exact);
         for (int y = 100; y < 200; ++y) {
             for (int x = 200; x < 300; ++x) {
                 Put(image, x, y, {255, 255, 255});
             }
         }
         return image;
     },
     "not black outside the 1440x1080 picture at 200,100", 99},
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.Name;
}

class NotShownByTheProgramsRule : public ::testing::TestWithParam<Fault> {};

TEST_P(NotShownByTheProgramsRule, IsRefused)
{
    const Fault& fault = GetParam();
    const PpmImage picture = fault.Make();
    const PpmImage nearest = Scaled(fault.Nearest, 1, 1);
    const std::string nearestPath = ::testing::TempDir() + "NotShownByTheProgramsRule." + fault.Name + ".nearest.ppm";
    for (const char* tool : Tools) {
        std::remove(nearestPath.c_str());
        const Answer answer = Match(tool, picture, nearestPath);
        EXPECT_EQ(answer.Code, 1) << tool << ": " << answer.Said;
        EXPECT_NE(answer.Said.find(fault.Said), std::string::npos) << tool << ": " << answer.Said;
        PpmImage written;
        std::string error;
        if (!ReadPpm(nearestPath.c_str(), written, error)) {
            ADD_FAILURE() << tool << " wrote no nearest frame: " << nearestPath << " " << error;
            continue;
        }
        EXPECT_TRUE(written.Width == nearest.Width && written.Height == nearest.Height &&
                    written.Samples == nearest.Samples)
            << tool << ": the nearest frame written, " << written.Width << " x " << written.Height
            << ", is not frame " << fault.Nearest;
    }
    std::remove(nearestPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(FrameMatch, NotShownByTheProgramsRule, ::testing::ValuesIn(Faults),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
