// The display mode: set again where another program changed it, and, where the display has no
// 320 x 200 at the program's depth, the smallest larger mode listed, the frame stretched from a
// surface of its own into the screen's largest centred 4:3 area, black around it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine_frames.h"
#include "fake_platform.h"
#include "fresh_process.h"
#include "screen.h"
#include "tables.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using fake::DisplayMode;

const DWORD Bits = BitsPerPixel;
const std::string OwnMode = "ddraw->SetDisplayMode(320,200," + std::to_string(BitsPerPixel) + ")";
const DisplayMode Desktop = {640, 480, 32};

struct Taking {
    const char* name;
    DisplayMode mode; // what another program sets
    bool announced;   // whether the window is told with WM_DISPLAYCHANGE
    bool behind;      // whether another window has the focus meanwhile
    int setAgain;     // how often the program sets its own mode again
};

void PrintTo(const Taking& taking, std::ostream* out) { *out << taking.name; }

// clang-format off
const Taking Takings[] = {
    // As a program of the same desktop does when it loses the focus after this one set its mode.
    {"DesktopModeAnnounced", Desktop, true, false, 1},
    // Told by Restore's DDERR_WRONGMODE alone.
    {"DesktopModeUnannounced", Desktop, false, false, 1},
    {"AnotherSizeAtThisDepth", {640, 400, Bits}, true, false, 1},
    // The program's own mode again: nothing to take back.
    {"ThisProgramsOwnMode", {320, 200, Bits}, true, false, 0},
    // Never taken back while another window has the focus; once it is back, before the next frame.
    {"WhileBehindAnotherWindow", Desktop, true, true, 1},
};
// clang-format on

class ModeTaken : public HostTest, public ::testing::WithParamInterface<Taking> {};

constexpr int FrameTaken = 5;
constexpr int FramesAfter = 3;

TEST_P(ModeTaken, IsSetAgainBeforeTheNextFrameWithTheFocus)
{
    const Taking& taking = GetParam();
    DisplayMode modeAtTheEnd = {};
    fake::AfterFrame(FrameTaken, [&] {
        if (taking.behind) {
            fake::FocusAway();
        }
        fake::TakeMode(taking.mode, taking.announced);
        if (taking.behind) {
            fake::AtPeek(static_cast<int>(fake::Peeks() + 5), fake::FocusBack);
        }
    });
    fake::AfterFrame(FrameTaken + FramesAfter, [&] {
        modeAtTheEnd = fake::CurrentMode();
        PressEsc();
    });

    EXPECT_EQ(RunProgram(), 0u);

    const std::string marker = "[another program sets " + std::to_string(taking.mode.Width) + "x" +
                               std::to_string(taking.mode.Height) + "x" + std::to_string(taking.mode.BitsPerPixel) + "]";
    const std::vector<std::string> after = TraceFrom(marker);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(CountOf(after, OwnMode), taking.setAgain);
    if (taking.behind) {
        // Nothing set while away: the first time comes after the focus is back.
        const auto back = std::find(after.begin(), after.end(), "[focus back]");
        EXPECT_EQ(std::count(after.begin(), back, OwnMode), 0);
    }
    EXPECT_EQ(modeAtTheEnd.Width, 320u);
    EXPECT_EQ(modeAtTheEnd.Height, 200u);
    EXPECT_EQ(modeAtTheEnd.BitsPerPixel, Bits);
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    EXPECT_TRUE(SameFrames(fake::KeptFrames(), EngineFrames(FrameTaken + FramesAfter)));
}

INSTANTIATE_TEST_SUITE_P(ByAnotherProgram, ModeTaken, ::testing::ValuesIn(Takings),
                         [](const auto& info) { return std::string(info.param.name); });

using ModeTakenAtStart = HostTest;

// Another program sets its mode right after this one set its own, before it made its surfaces (at
// this program's depth: an 8-bit program's palette needs one): they are made in that mode, cannot be
// restored in the program's own once it has it again, and are made again.
TEST_F(ModeTakenAtStart, TheSurfacesMadeInItAreMadeAgain)
{
    fake::AfterModeSet(1, [] { fake::TakeMode({640, 480, Bits}); });
    constexpr int Frames = 4;
    PressEscAfterFrame(Frames);

    EXPECT_EQ(RunProgram(), 0u);

    const std::string primary =
        "ddraw->CreateSurface({dwSize=" + std::to_string(sizeof(DDSURFACEDESC)) + ",dwFlags=0x1,dwCaps=0x200},out,NULL)";
    std::vector<std::string> remade = {OwnMode, "surface->Restore()", "surface->Release()", primary};
    if (BitsPerPixel == 8) {
        remade.push_back("surface2->SetPalette(palette)");
    }
    const std::vector<std::string> fromPost =
        TraceFrom("[post {hwnd1,WM_DISPLAYCHANGE,0x" + std::to_string(BitsPerPixel == 8 ? 8 : 20) + ",0x1e00280}]");
    std::vector<std::string> after(std::find(fromPost.begin(), fromPost.end(), OwnMode), fromPost.end());
    std::erase_if(after, [](const std::string& line) {
        return line.rfind("surface->Lock(", 0) == 0 || line.rfind("PeekMessageA", 0) == 0 || line.rfind("GetFocus", 0) == 0 ||
               line.rfind("TranslateMessage", 0) == 0 || line.rfind("DispatchMessageA", 0) == 0 ||
               line.rfind("wndproc", 0) == 0 || line.rfind("DefWindowProcA", 0) == 0 || line.front() == '[';
    });
    ASSERT_GE(after.size(), remade.size());
    EXPECT_THAT(std::vector<std::string>(after.begin(), after.begin() + remade.size()), ElementsAreArray(remade));
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    EXPECT_TRUE(SameFrames(fake::KeptFrames(), EngineFrames(Frames)));
    if constexpr (BitsPerPixel == 8) {
        EXPECT_EQ(fake::AttachedPalette().size(), 256u);
    }
}

struct Larger {
    const char* name;
    std::vector<DisplayMode> modes; // what the display lists, in that order
    DisplayMode taken;
    RECT area; // where the frame is stretched to
};

void PrintTo(const Larger& larger, std::ostream* out) { *out << larger.name; }

// clang-format off
const Larger Largers[] = {
    {"640x400", {{640, 400, 8}, {640, 400, 32}, {640, 480, 8}, {640, 480, 32}}, {640, 400, Bits}, {53, 0, 586, 400}},
    {"SmallestListedLast", {{800, 600, 8}, {800, 600, 32}, {640, 480, 8}, {640, 480, 32}}, {640, 480, Bits},
     {0, 0, 640, 480}},
    {"OnlyTheDesktopsOwn", {{1024, 768, Bits}, {640, 480, 16}}, {1024, 768, Bits}, {0, 0, 1024, 768}},
    {"TooSmallPassedOver", {{256, 192, Bits}, {320, 240, Bits}, {640, 480, Bits}}, {320, 240, Bits}, {0, 0, 320, 240}},
    {"320x200AtAnotherDepthOnly", {{320, 200, 16}, {800, 600, Bits}}, {800, 600, Bits}, {0, 0, 800, 600}},
    {"Wide", {{1920, 1080, Bits}}, {1920, 1080, Bits}, {240, 0, 1680, 1080}},
};
// clang-format on

class NoModeOf320x200 : public HostTest, public ::testing::WithParamInterface<Larger> {};

std::string Rect(const RECT& r)
{
    std::string text = "{";
    for (const LONG side : {r.left, r.top, r.right, r.bottom}) {
        text += std::to_string(side);
        text += ',';
    }
    text.back() = '}';
    return text;
}

// The colour a pixel stored in the screen or the engine's frame shows.
struct Colour {
    BYTE Red, Green, Blue;
    bool operator==(const Colour&) const = default;
};

Colour Shown(const std::uint8_t* pixel, const std::vector<PALETTEENTRY>& palette)
{
    if constexpr (BitsPerPixel == 8) {
        const PALETTEENTRY& entry = palette.at(*pixel);
        return {entry.peRed, entry.peGreen, entry.peBlue};
    } else {
        std::uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        return {BYTE(word >> 16), BYTE(word >> 8), BYTE(word)};
    }
}

std::vector<PALETTEENTRY> RampAsPalette()
{
    std::vector<PALETTEENTRY> ramp(256);
    if constexpr (BitsPerPixel == 8) {
        std::memcpy(ramp.data(), ColorRamp, sizeof ColorRamp);
    }
    return ramp;
}

TEST_P(NoModeOf320x200, TakesTheSmallestLargerModeAndStretchesTheFrameIntoIt)
{
    const Larger& larger = GetParam();
    fake::ListModes(larger.modes);
    constexpr int Frames = 3;
    PressEscAfterFrame(Frames);

    EXPECT_EQ(RunProgram(), 0u);

    const std::string mode = std::to_string(larger.taken.Width) + "," + std::to_string(larger.taken.Height) + "," +
                             std::to_string(BitsPerPixel);
    const std::string size = std::to_string(sizeof(DDSURFACEDESC));
    EXPECT_THAT(Until(TraceFrom(OwnMode), "surface->Blt(NULL,NULL,NULL,0x1000400,{dwFillColor=0})"),
                ElementsAreArray(std::vector<std::string>{OwnMode, "ddraw->EnumDisplayModes(0,NULL,NULL,callback)",
                                  "ddraw->SetDisplayMode(" + mode + ")",
                                  "ddraw->CreateSurface({dwSize=" + size + ",dwFlags=0x1,dwCaps=0x200},out,NULL)",
                                  "ddraw->CreateSurface({dwSize=" + size + ",dwFlags=0x7,dwCaps=0x40},out,NULL)",
                                  "surface->Blt(NULL,NULL,NULL,0x1000400,{dwFillColor=0})"}));
    // Each frame into its own surface, then onto the screen (the clock read around the first ones'
    // waits left out).
    const std::string frameLock = "surface2->Lock(NULL,{dwSize=" + size + ",dwFlags=0x8},0x1,NULL)";
    std::vector<std::string> frame =
        Until(TraceFrom(frameLock), "surface->Blt(" + Rect(larger.area) + ",surface2,NULL,0x1000000,NULL)");
    std::erase(frame, ClockRead);
    EXPECT_THAT(frame,
                ElementsAreArray(std::vector<std::string>{frameLock, WaitCall, "surface2->Unlock(top)",
                                  "surface->Blt(" + Rect(larger.area) + ",surface2,NULL,0x1000000,NULL)"}));
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());

    // Every screen pixel in the area shows the frame pixel under its centre, in its colours; black
    // around it (in 8 bits palette entry 0, the ramp's other entries as they are).
    std::vector<PALETTEENTRY> palette = fake::AttachedPalette();
    const std::vector<PALETTEENTRY> ramp = RampAsPalette();
    if constexpr (BitsPerPixel == 8) {
        ASSERT_EQ(palette.size(), 256u);
        EXPECT_EQ(Shown((const std::uint8_t[]){0}, palette), (Colour{0, 0, 0}));
        EXPECT_EQ(std::memcmp(palette.data() + 1, ramp.data() + 1, 255 * sizeof(PALETTEENTRY)), 0);
    }
    ASSERT_EQ(fake::KeptFrames().size(), static_cast<std::size_t>(Frames));
    const std::vector<Frame> engine = EngineFrames(Frames);
    const std::size_t bytes = BitsPerPixel / 8;
    const LONG width = larger.area.right - larger.area.left;
    const LONG height = larger.area.bottom - larger.area.top;
    for (int k = 0; k < Frames; ++k) {
        const Frame& screen = fake::KeptFrames()[k];
        ASSERT_EQ(screen.size(), std::size_t{larger.taken.Width} * larger.taken.Height * bytes);
        int wrong = 0;
        for (LONG y = 0; y < LONG(larger.taken.Height); ++y) {
            for (LONG x = 0; x < LONG(larger.taken.Width); ++x) {
                const Colour got = Shown(&screen[(std::size_t(y) * larger.taken.Width + x) * bytes], palette);
                Colour due = {0, 0, 0};
                if (x >= larger.area.left && x < larger.area.right && y >= larger.area.top && y < larger.area.bottom) {
                    const LONG sx = (2 * (x - larger.area.left) + 1) * ScreenWidth / (2 * width);
                    const LONG sy = (2 * (y - larger.area.top) + 1) * ScreenHeight / (2 * height);
                    due = Shown(&engine[k][(std::size_t(sy) * ScreenWidth + sx) * bytes], ramp);
                }
                wrong += got == due ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(ListedModes, NoModeOf320x200, ::testing::ValuesIn(Largers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
