/*
 * Checks the two wave tables and the colour ramp that BuildTables fills: against fixed reference
 * values, for symmetry, for range, and for the bytes a ramp entry is stored in. The fixture builds
 * the tables once per suite, and the tests only read them. ValueOf gives the waves and the ramp's
 * three components one integer view, so the reference runs and the range test treat all five
 * alike. Components hides the stored form of a ramp entry, which the last test therefore checks by
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "ramp_colors.h"
#include "tables.h"

namespace {

class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildTables(); }
};

// The order matters twice: NameOf indexes its names by it, and ValueOf counts the components from
// Red.
enum class Table { WaveA, WaveB, Red, Green, Blue };

const char* NameOf(Table table)
{
    constexpr const char* Names[] = {"WaveA", "WaveB", "ColorRamp red", "ColorRamp green", "ColorRamp blue"};
    return Names[static_cast<int>(table)];
}

// The index is not checked here; callers must keep it within 0..255.
int ValueOf(Table table, int i)
{
    switch (table) {
    case Table::WaveA:
        return WaveA[i];
    case Table::WaveB:
        return WaveB[i];
    default:
        // Red, Green and Blue are consecutive, so the difference is the component's index: Blue
        // gives 4 - 2 = 2.
        return Components(ColorRamp[i])[static_cast<int>(table) - static_cast<int>(Table::Red)];
    }
}

// A run of reference values: table[first], table[first + 1], ...
struct Reference {
    Table table;
    int first;
    // A run must end by entry 255: the six values from 250 just reach it.
    std::vector<int> values;
};

// GoogleTest finds this by argument-dependent lookup and prints the run's name instead of the
// struct's bytes.
void PrintTo(const Reference& run, std::ostream* out) { *out << NameOf(run.table) << "[" << run.first << "...]"; }

const Reference References[] = {
    {Table::WaveA, 0, {128, 131, 134, 137, 140, 143, 146, 149, 152, 155, 158, 162, 165, 167, 170, 173}},
    {Table::WaveA, 61, {255, 255, 255, 255, 255, 255, 255}},
    {Table::WaveA, 189, {0, 0, 0, 0, 0, 0, 0}},
    {Table::WaveA, 250, {109, 112, 115, 118, 121, 124}},
    {Table::WaveB, 0, {124, 124, 124, 123, 122, 121, 120, 119, 117, 115, 112, 110, 107, 104, 101, 98}},
    {Table::WaveB, 42, {0, 0}},
    {Table::WaveB, 84, {255, 255, 255}},
    {Table::WaveB, 124, {129, 129, 128, 128, 128, 128, 128, 129, 129}},
    // Exactly half-integers, so the last bits of sin and cos would decide their rounding: their
    // values are fixed (WaveA[0] and WaveB[128] stand in the runs above as well).
    {Table::WaveA, 0, {128}},
    {Table::WaveA, 128, {128}},
    {Table::WaveB, 128, {128}},
    {Table::Red, 125, {127}},
    {Table::Green, 80, {128}},
    {Table::Green, 240, {127}},
    {Table::Blue, 93, {127}},
};

class ReferenceRun : public Tables, public ::testing::WithParamInterface<Reference> {};

TEST_P(ReferenceRun, HoldsTheReferenceValues)
{
    const Reference& run = GetParam();
    for (std::size_t i = 0; i < run.values.size(); ++i) {
        const int index = run.first + static_cast<int>(i);
        EXPECT_EQ(ValueOf(run.table, index), run.values[i]) << NameOf(run.table) << "[" << index << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(OfTheTables, ReferenceRun, ::testing::ValuesIn(References));

TEST_F(Tables, WaveAIsOddAndWaveBIsEvenAboutTheMiddle)
{
    // Entry 0 is left out because its partner would be 256, past the end. For WaveA, i = 1 gives
    // 131 + 124 = 255; entry 128 is its own partner and gives 256, hence the exception.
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

// The waves are 32-bit integers that must stay within 0..255; the ramp's components are bytes,
// or masked out of a word, so only their reach can be wrong.
TEST_F(Tables, EveryTableSpansTheWholeByteRange)
{
    for (Table table : {Table::WaveA, Table::WaveB, Table::Red, Table::Green, Table::Blue}) {
        // Each extreme starts at the opposite end, so the checks below pass only if the table
        // really holds a 0 and a 255.
        int low = 255, high = 0;
        for (int i = 0; i < 256; ++i) {
            const int value = ValueOf(table, i);
            if (table == Table::WaveA || table == Table::WaveB) {
                EXPECT_TRUE(value >= 0 && value <= 255) << NameOf(table) << "[" << i << "] = " << value;
            }
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_EQ(low, 0) << NameOf(table);
        EXPECT_EQ(high, 255) << NameOf(table);
    }
}

TEST_F(Tables, RampIsStoredInTheDepthsOwnForm)
{
    // Palette entries at 8 bits: red, green, blue, then flags 0. Words at 32: 0x00RRGGBB.
    const auto expectStoredForm = []<typename Color>(const Color& color, int entry) {
        const auto [r, g, b] = Components(color);
        // Color is deduced, so the branch for the other form is discarded instead of compiled.
        if constexpr (std::is_same_v<Color, PaletteColor>) {
            // The raw bytes include the flags, which Components leaves out.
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
        // Entry 173 is (55, 4, 3), in hex 37, 04, 03; the whole word also pins the zero top byte.
        std::memcpy(&word, &ColorRamp[173], sizeof word);
        EXPECT_EQ(word, 0x00370403u);
    }
}

} // namespace
