#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "renderer.h"
#include "row_copy.h"
#include "tables.h"

namespace {

constexpr int RowBytes = ScreenWidth * int(sizeof(Pixel));
constexpr int Gap = 64; // bytes after each row that the renderer must leave alone
constexpr int Pitch = RowBytes + Gap;
constexpr std::uint8_t Sentinel = 0xA5;

int Mod256(std::int64_t v) { return int(((v % 256) + 256) % 256); }

// What a colour index becomes on the screen at this depth.
Pixel ScreenPixel(int index)
{
    Pixel pixel;
    if constexpr (BitsPerPixel == 8) {
        pixel = Pixel(index);
    } else {
        std::memcpy(&pixel, &ColorRamp[index], sizeof pixel);
    }
    return pixel;
}

// The frame for the given phases, pixel by pixel, straight from the formula.
std::vector<Pixel> OracleFrame(std::int64_t phaseA, std::int64_t phaseB)
{
    std::vector<Pixel> frame(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y) {
        const int n = ScreenHeight - y;
        const int a = WaveA[Mod256(phaseA - n)];
        const int b = WaveB[Mod256(phaseB)] - n;
        for (int x = 0; x < ScreenWidth; ++x) {
            const int index = (WaveA[Mod256(a + x)] + WaveB[Mod256(b - 2 * x)]) >> 1;
            frame[y * ScreenWidth + x] = ScreenPixel(index);
        }
    }
    return frame;
}

// Screen memory with a gap after every row, filled with a sentinel before each frame.
class Renderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildTables(); }

    void SetUp() override
    {
        PhaseA = 0;
        PhaseB = 0;
    }

    // Draws one frame into rows `pitch` bytes apart, top-down (pitch > 0) or bottom-up (pitch < 0),
    // the first row `offset` bytes into the memory, and returns its pixels.
    std::vector<Pixel> Draw(int pitch = Pitch, int offset = 0)
    {
        const int step = pitch < 0 ? -pitch : pitch;
        memory.assign(std::size_t(offset) + std::size_t(step) * ScreenHeight, Sentinel);
        unsigned char* const first = memory.data() + offset;
        unsigned char* const top = first + (pitch < 0 ? std::size_t(step) * (ScreenHeight - 1) : 0);
        RenderFrame({top, pitch});

        std::vector<Pixel> frame(ScreenWidth * ScreenHeight);
        for (int i = 0; i < offset; ++i) {
            if (memory[i] != Sentinel) {
                ADD_FAILURE() << "byte " << i << " before the frame was written";
                break;
            }
        }
        for (int y = 0; y < ScreenHeight; ++y) {
            const int stored = pitch < 0 ? ScreenHeight - 1 - y : y;
            const unsigned char* row = first + std::size_t(step) * stored;
            std::memcpy(&frame[y * ScreenWidth], row, RowBytes);
            for (int i = RowBytes; i < step; ++i) {
                if (row[i] != Sentinel) {
                    ADD_FAILURE() << "byte " << i << " of row " << y << " was written";
                    break;
                }
            }
        }
        return frame;
    }

    std::vector<unsigned char> memory;
};

TEST_F(Renderer, EveryFrameOfTheCycleMatchesTheFormulaAndFrame256IsFrame0)
{
    std::vector<Pixel> first;
    for (int k = 0; k <= 256; ++k) {
        const FramePhases phases = PhasesOfFrame(k);
        ASSERT_EQ(PhaseA, phases.A);
        ASSERT_EQ(PhaseB, phases.B);
        const std::vector<Pixel> frame = Draw();
        ASSERT_EQ(frame, OracleFrame(phases.A, phases.B)) << "frame " << k;
        if (k == 0) {
            first = frame;
        }
        if (k == 256) {
            EXPECT_EQ(frame, first);
        }
    }
    // The steps themselves, pinned: 257 frames drawn.
    EXPECT_EQ(PhaseA, -514);
    EXPECT_EQ(PhaseB, -257);
}

TEST_F(Renderer, ReferencePixelsOfTheFirstTwoFrames)
{
    const struct {
        int x, y;
        int first, second; // colour indexes
    } cases[] = {
        {0, 0, 173, 170}, {319, 0, 147, 147}, {0, 199, 135, 144}, {319, 199, 62, 64}, {160, 100, 5, 8},
    };
    const std::vector<Pixel> first = Draw();
    const std::vector<Pixel> second = Draw();
    for (const auto& c : cases) {
        EXPECT_EQ(first[c.y * ScreenWidth + c.x], ScreenPixel(c.first)) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(second[c.y * ScreenWidth + c.x], ScreenPixel(c.second)) << "(" << c.x << ", " << c.y << ")";
    }
    if constexpr (BitsPerPixel == 32) {
        EXPECT_EQ(first[0], 0x00370403u); // (55, 4, 3)
    }
}

TEST_F(Renderer, FirstFrameShowsBothEndsOfTheRamp)
{
    const std::vector<Pixel> frame = Draw();
    EXPECT_NE(std::find(frame.begin(), frame.end(), ScreenPixel(0)), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), ScreenPixel(255)), frame.end());
}

TEST_F(Renderer, NegativePitchDrawsTheSamePictureBottomUp)
{
    SeekFrame(17);
    EXPECT_EQ(Draw(-Pitch), OracleFrame(PhasesOfFrame(17).A, PhasesOfFrame(17).B));
}

// Every width of move this processor has draws every frame of the cycle exactly into screens of
// every shape: rows back to back, with a gap, at odd addresses, bottom-up.
TEST_F(Renderer, EveryMoveWidthDrawsEveryFrameAtEveryPitch)
{
    const struct {
        int pitch, offset;
    } screens[] = {
        {RowBytes, 0}, {Pitch, 0}, {RowBytes + 3, 1}, {-Pitch, 0}, {-(RowBytes + 5), 7},
    };
    std::vector<int> widths;
    for (const int bits : {128, 256, 512}) {
        if (CopyRowsOfWidth(bits) != nullptr) {
            widths.push_back(bits);
        } else {
            std::printf("no %d-bit moves on this processor or in this build\n", bits);
        }
    }
    ASSERT_FALSE(widths.empty());
    ASSERT_EQ(widths.front(), 128) << "every build has 16-byte moves";

    const CopyRowsRoutine chosen = CopyRows;
    for (int k = 0; k < 256; ++k) {
        const FramePhases phases = PhasesOfFrame(k);
        const std::vector<Pixel> expected = OracleFrame(phases.A, phases.B);
        for (const int bits : widths) {
            CopyRows = CopyRowsOfWidth(bits);
            for (const auto& screen : screens) {
                SeekFrame(k);
                ASSERT_EQ(Draw(screen.pitch, screen.offset), expected)
                    << "frame " << k << ", " << bits << "-bit moves, pitch " << screen.pitch << ", offset " << screen.offset;
            }
        }
    }
    CopyRows = chosen;
}

// The tables' set-up leaves the renderer on the widest moves the processor has, as the
// processor itself reports them.
TEST_F(Renderer, BuildTablesChoosesTheWidestMovesTheProcessorHas)
{
    int widest = 128;
#if defined(__x86_64__)
    __builtin_cpu_init();
    widest = __builtin_cpu_supports("avx512f") ? 512 : __builtin_cpu_supports("avx2") ? 256 : 128;
#endif
    BuildTables();
    EXPECT_EQ(CopyRows, CopyRowsOfWidth(widest)) << widest << "-bit moves expected";
}

TEST_F(Renderer, PhasesWrapAtTheLimitsOfTheirRange)
{
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t a, b;         // before the frame
        std::int32_t nextA, nextB; // after it
    } cases[] = {
        {Min, Min, Max - 1, Max},
        {Min + 1, Min + 1, Max, Min},
        {Max, Max, Max - 2, Max - 1},
    };
    for (const auto& c : cases) {
        PhaseA = c.a;
        PhaseB = c.b;
        EXPECT_EQ(Draw(), OracleFrame(c.a, c.b)) << "phases " << c.a << ", " << c.b;
        EXPECT_EQ(PhaseA, c.nextA);
        EXPECT_EQ(PhaseB, c.nextB);
    }
}

} // namespace
