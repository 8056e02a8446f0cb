// DrawScaled widens rows by repeat counts and copies rows; here every screen pixel is checked
// against the rule itself: screen pixel d of the picture shows source pixel ((2d + 1) * 320) /
// (2 * picture width), alike for rows, and nothing outside the picture is written.
#include "pixels/pixels.h"
#include "sdl/word_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace native;

constexpr std::uint32_t Untouched = 0xDEADBEEF;

// A frame in which every pixel differs from its neighbours: at 32 bits its own word, at 8 bits an
// index whose palette colour differs from the neighbours'.
struct TestFrame {
    int Depth;
    LONG Pitch;
    std::vector<std::uint8_t> Pixels;
    PALETTEENTRY Palette[PaletteSize] = {};

    explicit TestFrame(int depth) : Depth(depth), Pitch(depth == 8 ? ModeWidth + 64 : ModeWidth * 4 + 64)
    {
        Pixels.assign(static_cast<std::size_t>(Pitch) * ModeHeight, 0);
        for (int y = 0; y < ModeHeight; ++y) {
            for (int x = 0; x < ModeWidth; ++x) {
                std::uint8_t* at = Pixels.data() + y * Pitch;
                if (depth == 8) {
                    at[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
                } else {
                    reinterpret_cast<std::uint32_t*>(at)[x] = static_cast<std::uint32_t>(x) << 12 | static_cast<std::uint32_t>(y);
                }
            }
        }
        for (int i = 0; i < PaletteSize; ++i) {
            Palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
        }
    }

    Frame View() const { return {Pixels.data(), Pitch, Depth, Depth == 8 ? Palette : nullptr}; }

    // The source pixel as 0x00RRGGBB.
    std::uint32_t Xrgb(int x, int y) const
    {
        const std::uint8_t* row = Pixels.data() + y * Pitch;
        if (Depth == 32) {
            return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFF;
        }
        const PALETTEENTRY& entry = Palette[row[x]];
        return static_cast<std::uint32_t>(entry.peRed) << 16 | static_cast<std::uint32_t>(entry.peGreen) << 8 |
               entry.peBlue;
    }
};

struct Case {
    int Width;
    int Height;
};

// Every whole scale of a constant count (1 to 6: 320 to 1920 columns, also beside bars), uneven
// scales, bars at the sides and at top and bottom, more than six columns a pixel (the widening
// without a constant count), and screens smaller than the mode.
const Case Screens[] = {{1600, 1200}, {1920, 1080}, {1280, 1024}, {640, 480}, {320, 240}, {321, 241},
                        {960, 720},   {1280, 720},  {1920, 1440}, {1366, 768}, {3840, 2160}, {2560, 1600},
                        {200, 150},   {1, 1}};

// Draws the frame on a screen of that size in the given format (null: 0x00RRGGBB) and compares.
void Check(const TestFrame& source, const Case& screen, const SDL_PixelFormat* format)
{
    const WordFormat words = format != nullptr ? sdl::WordFormatOf(*format) : WordFormat{};
    const Rect picture = MapScaling(screen.Width, screen.Height);
    ASSERT_EQ(picture.x, (screen.Width - picture.w) / 2);
    ASSERT_EQ(picture.y, (screen.Height - picture.h) / 2);
    const int pitch = screen.Width * 4 + 16;
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(pitch / 4) * screen.Height, Untouched);
    auto* base = reinterpret_cast<std::uint8_t*>(memory.data());
    DrawScaled(source.View(), base + picture.y * pitch + picture.x * 4, pitch, format != nullptr ? &words : nullptr);

    for (int y = 0; y < screen.Height; ++y) {
        for (int x = 0; x < pitch / 4; ++x) {
            const std::uint32_t got = memory[static_cast<std::size_t>(y) * (pitch / 4) + x];
            const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
            if (!inside) {
                ASSERT_EQ(got, Untouched) << "written outside the picture at " << x << "," << y;
                continue;
            }
            const int sourceX = (2 * (x - picture.x) + 1) * ModeWidth / (2 * picture.w);
            const int sourceY = (2 * (y - picture.y) + 1) * ModeHeight / (2 * picture.h);
            const std::uint32_t xrgb = source.Xrgb(sourceX, sourceY);
            const std::uint32_t expected =
                format == nullptr ? xrgb
                                  : SDL_MapRGB(format, static_cast<Uint8>(xrgb >> 16), static_cast<Uint8>(xrgb >> 8),
                                               static_cast<Uint8>(xrgb));
            ASSERT_EQ(got & (format == nullptr ? 0x00FFFFFFu : 0xFFFFFFFFu), expected)
                << "screen pixel " << x << "," << y << " of " << screen.Width << "x" << screen.Height
                << " should show source pixel " << sourceX << "," << sourceY;
        }
    }
}

TEST(Scaling, EveryScreenPixelShowsItsSourcePixelAtBothDepths)
{
    for (const int depth : {8, 32}) {
        const TestFrame source(depth);
        for (const Case& screen : Screens) {
            SCOPED_TRACE(testing::Message() << depth << " bits on " << screen.Width << "x" << screen.Height);
            Check(source, screen, nullptr);
        }
    }
}

// On a screen of colour indexes the 8-bit frame's indexes go into bytes as they are, by the same rule.
TEST(Scaling, IndexesAreWrittenAsTheyAreIntoBytes)
{
    constexpr std::uint8_t UntouchedByte = 0xA5;
    const TestFrame source(8);
    for (const Case& screen : Screens) {
        SCOPED_TRACE(testing::Message() << screen.Width << "x" << screen.Height);
        const Rect picture = MapScaling(screen.Width, screen.Height);
        const int pitch = screen.Width + 16;
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(pitch) * screen.Height, UntouchedByte);
        DrawScaledIndexes(source.View(), memory.data() + picture.y * pitch + picture.x, pitch);
        for (int y = 0; y < screen.Height; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const std::uint8_t got = memory[static_cast<std::size_t>(y) * pitch + x];
                const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
                if (!inside) {
                    ASSERT_EQ(got, UntouchedByte) << "written outside the picture at " << x << "," << y;
                    continue;
                }
                const int sourceX = (2 * (x - picture.x) + 1) * ModeWidth / (2 * picture.w);
                const int sourceY = (2 * (y - picture.y) + 1) * ModeHeight / (2 * picture.h);
                ASSERT_EQ(got, source.Pixels[static_cast<std::size_t>(sourceY) * source.Pitch + sourceX])
                    << "screen pixel " << x << "," << y << " should show source pixel " << sourceX << "," << sourceY;
            }
        }
    }
}

TEST(Scaling, ColoursAreWrittenInTheMemorysOwnFormat)
{
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(format, nullptr);
    for (const int depth : {8, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        Check(TestFrame(depth), {1920, 1080}, format);
    }
    SDL_FreeFormat(format);
}

TEST(Scaling, PictureIsTheLargestCentredFourByThreeRectangle)
{
    struct Expected {
        Case Screen;
        Rect Picture;
    };
    const Expected table[] = {{{1920, 1080}, {240, 0, 1440, 1080}},
                              {{1280, 1024}, {0, 32, 1280, 960}},
                              {{1600, 1200}, {0, 0, 1600, 1200}},
                              {{1366, 768}, {171, 0, 1024, 768}},
                              {{1, 1}, {0, 0, 1, 0}}};
    for (const Expected& row : table) {
        const Rect got = PictureRect(row.Screen.Width, row.Screen.Height);
        EXPECT_EQ(got.x, row.Picture.x) << row.Screen.Width << "x" << row.Screen.Height;
        EXPECT_EQ(got.y, row.Picture.y) << row.Screen.Width << "x" << row.Screen.Height;
        EXPECT_EQ(got.w, row.Picture.w) << row.Screen.Width << "x" << row.Screen.Height;
        EXPECT_EQ(got.h, row.Picture.h) << row.Screen.Width << "x" << row.Screen.Height;
    }
}

} // namespace
