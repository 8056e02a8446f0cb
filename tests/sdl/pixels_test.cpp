// CopyAsXrgb writes each pixel's 0x00RRGGBB word straight into the target, in one pass: through
// the palette at 8 bits, as it is at 32, with stores that pass the caches where the target allows
// and plain ones elsewhere. Every word is checked against the rule, and the bytes between rows
// stay as they were.
#include "pixels/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace native;

constexpr std::uint8_t Untouched = 0xA5;

struct Case {
    int Depth;
    int Offset;      // bytes from a 64-byte boundary to the target's first word
    int PitchExtra;  // bytes between rows beyond the 320 words
};

class CopyAsXrgbTest : public testing::TestWithParam<Case> {};

TEST_P(CopyAsXrgbTest, EveryWordByTheRuleAndNothingBetweenRows)
{
    const Case c = GetParam();
    const LONG sourcePitch = c.Depth == 8 ? ModeWidth + 64 : ModeWidth * 4 + 64;
    std::vector<std::uint8_t> source(static_cast<std::size_t>(sourcePitch) * ModeHeight);
    PALETTEENTRY palette[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) {
        palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
    }
    auto expected = [&](int x, int y) -> std::uint32_t {
        if (c.Depth == 8) {
            const PALETTEENTRY& e = palette[static_cast<std::uint8_t>(x * 7 + y * 13)];
            return static_cast<std::uint32_t>(e.peRed) << 16 | static_cast<std::uint32_t>(e.peGreen) << 8 | e.peBlue;
        }
        return static_cast<std::uint32_t>(x) << 12 | static_cast<std::uint32_t>(y) | 0x00F00000u;
    };
    for (int y = 0; y < ModeHeight; ++y) {
        std::uint8_t* row = source.data() + static_cast<std::ptrdiff_t>(y) * sourcePitch;
        for (int x = 0; x < ModeWidth; ++x) {
            if (c.Depth == 8) {
                row[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
            } else {
                reinterpret_cast<std::uint32_t*>(row)[x] = expected(x, y);
            }
        }
    }

    const std::ptrdiff_t pitch = ModeWidth * 4 + c.PitchExtra;
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(pitch) * ModeHeight + 128, Untouched);
    std::uint8_t* target = memory.data() + (64 - reinterpret_cast<std::uintptr_t>(memory.data()) % 64) % 64 + c.Offset;
    CopyAsXrgb({source.data(), sourcePitch, c.Depth, palette}, target, pitch);

    for (int y = 0; y < ModeHeight; ++y) {
        const std::uint8_t* row = target + y * pitch;
        for (int x = 0; x < ModeWidth; ++x) {
            ASSERT_EQ(reinterpret_cast<const std::uint32_t*>(row)[x], expected(x, y)) << "pixel " << x << ", " << y;
        }
        for (int b = ModeWidth * 4; b < pitch; ++b) {
            ASSERT_EQ(row[b], Untouched) << "byte " << b << " after row " << y;
        }
    }
}

// Aligned targets with rows a multiple of 16 bytes apart take the streamed stores; the others
// the plain ones.
INSTANTIATE_TEST_SUITE_P(TargetsAndDepths, CopyAsXrgbTest,
                         testing::Values(Case{8, 0, 0}, Case{32, 0, 0}, Case{8, 0, 64}, Case{32, 0, 64},
                                         Case{8, 4, 0}, Case{32, 4, 0}, Case{8, 0, 4}, Case{32, 0, 4}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "bits" + std::to_string(info.param.Depth) + "_offset" + std::to_string(info.param.Offset) +
                                    "_pitchExtra" + std::to_string(info.param.PitchExtra);
                         });

} // namespace
