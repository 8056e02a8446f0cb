#include "renderer.h"

#include <cstddef>
#include <cstring>

#include "tables.h"

std::int32_t PhaseA;
std::int32_t PhaseB;

namespace {

// One row in fixed 64-byte blocks, which the compiler turns into straight-line vector moves: a
// row is too short for a call into the C library's memcpy to pay off.
void CopyRow(unsigned char* to, const Pixel* from)
{
    constexpr std::size_t RowBytes = ScreenWidth * sizeof(Pixel);
    constexpr std::size_t Block = 64;
    static_assert(RowBytes % Block == 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < RowBytes; i += Block) {
        std::memcpy(to + i, bytes + i, Block);
    }
}

} // namespace

void RenderFrame(FrameTarget target)
{
    // Unsigned arithmetic: the phases wrap in two's complement and only their low 8 bits are used.
    const std::uint32_t phaseA = static_cast<std::uint32_t>(PhaseA);
    const std::uint32_t phaseB = static_cast<std::uint32_t>(PhaseB);
    const std::uint32_t waveB = static_cast<std::uint32_t>(WaveB[phaseB & 255]);

    auto* const top = static_cast<unsigned char*>(target.TopRow);
    for (std::uint32_t y = 0; y < ScreenHeight; ++y) {
        // Row y starts at first-wave index a and second-wave index b = waveB - n.
        const std::uint32_t n = ScreenHeight - y;
        const std::uint32_t a = static_cast<std::uint32_t>(WaveA[(phaseA - n) & 255]);
        const std::uint32_t c = (2 * a + waveB - n) & 255;
        CopyRow(top + static_cast<std::ptrdiff_t>(y) * target.Pitch, &RowPixels[c][a]);
    }

    PhaseA = static_cast<std::int32_t>(phaseA + static_cast<std::uint32_t>(PhaseStepA));
    PhaseB = static_cast<std::int32_t>(phaseB + static_cast<std::uint32_t>(PhaseStepB));
}
