#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "ramp_colors.h"
#include "tables.h"

namespace {

class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildTables(); }

    static int Component(int entry, int component) { return Components(ColorRamp[entry])[component]; }
};

constexpr int Red = 0, Green = 1, Blue = 2;

TEST_F(Tables, WavesMatchTheReferenceValues)
{
    const int waveA0[16] = {128, 131, 134, 137, 140, 143, 146, 149, 152, 155, 158, 162, 165, 167, 170, 173};
    const int waveA250[6] = {109, 112, 115, 118, 121, 124};
    const int waveB0[16] = {124, 124, 124, 123, 122, 121, 120, 119, 117, 115, 112, 110, 107, 104, 101, 98};
    const int waveB124[9] = {129, 129, 128, 128, 128, 128, 128, 129, 129};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(WaveA[i], waveA0[i]) << "WaveA[" << i << "]";
        EXPECT_EQ(WaveB[i], waveB0[i]) << "WaveB[" << i << "]";
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(WaveA[250 + i], waveA250[i]) << "WaveA[" << 250 + i << "]";
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(WaveB[124 + i], waveB124[i]) << "WaveB[" << 124 + i << "]";
    }
    for (int i = 61; i <= 67; ++i) {
        EXPECT_EQ(WaveA[i], 255) << "WaveA[" << i << "]";
    }
    for (int i = 189; i <= 195; ++i) {
        EXPECT_EQ(WaveA[i], 0) << "WaveA[" << i << "]";
    }
    EXPECT_EQ(WaveB[42], 0);
    EXPECT_EQ(WaveB[43], 0);
    for (int i = 84; i <= 86; ++i) {
        EXPECT_EQ(WaveB[i], 255) << "WaveB[" << i << "]";
    }
}

TEST_F(Tables, WaveAIsOddAndWaveBIsEvenAboutTheMiddle)
{
    for (int i = 1; i < 256; ++i) {
        if (i != 128) {
            EXPECT_EQ(WaveA[i] + WaveA[256 - i], 255) << "i = " << i;
        }
        EXPECT_EQ(WaveB[i], WaveB[256 - i]) << "i = " << i;
    }
}

TEST_F(Tables, RampMatchesTheReferenceColors)
{
    const struct {
        int entry;
        std::array<int, 3> rgb;
    } cases[] = {
        {0, {255, 255, 255}}, {5, {255, 254, 255}}, {64, {216, 167, 187}}, {128, {123, 24, 56}},
        {160, {73, 0, 12}},   {173, {55, 4, 3}},    {200, {24, 37, 4}},    {255, {0, 165, 77}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Components(ColorRamp[c.entry]), c.rgb) << "ColorRamp[" << c.entry << "]";
    }
}

TEST_F(Tables, HalfIntegerEntriesTakeTheirFixedValues)
{
    EXPECT_EQ(WaveA[0], 128);
    EXPECT_EQ(WaveA[128], 128);
    EXPECT_EQ(WaveB[128], 128);
    EXPECT_EQ(Component(125, Red), 127);
    EXPECT_EQ(Component(80, Green), 128);
    EXPECT_EQ(Component(240, Green), 127);
    EXPECT_EQ(Component(93, Blue), 127);
}

TEST_F(Tables, EveryTableSpansTheWholeByteRange)
{
    const auto spans = [](auto&& value) {
        int low = 255, high = 0;
        for (int i = 0; i < 256; ++i) {
            const int v = value(i);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        return low == 0 && high == 255;
    };
    EXPECT_TRUE(spans([](int i) { return WaveA[i]; }));
    EXPECT_TRUE(spans([](int i) { return WaveB[i]; }));
    for (int component : {Red, Green, Blue}) {
        EXPECT_TRUE(spans([=](int i) { return Component(i, component); })) << "component " << component;
    }
}

TEST_F(Tables, RampIsStoredInTheDepthsOwnForm)
{
    // Palette entries at 8 bits: red, green, blue, then flags 0. Words at 32: 0x00RRGGBB.
    const auto expectStoredForm = []<typename Color>(const Color& color, int entry) {
        const auto [r, g, b] = Components(color);
        if constexpr (std::is_same_v<Color, PaletteColor>) {
            std::uint8_t bytes[4];
            std::memcpy(bytes, &color, sizeof bytes);
            EXPECT_EQ((std::array<int, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::array<int, 4>{r, g, b, 0}))
                << "entry " << entry;
        } else {
            EXPECT_EQ(color, std::uint32_t(r << 16 | g << 8 | b)) << "entry " << entry;
        }
    };
    static_assert(sizeof(RampColor) == 4);
    for (int i = 0; i < 256; ++i) {
        expectStoredForm(ColorRamp[i], i);
    }
    if constexpr (BitsPerPixel == 32) {
        std::uint32_t word;
        std::memcpy(&word, &ColorRamp[173], sizeof word);
        EXPECT_EQ(word, 0x00370403u);
    }
}

} // namespace
