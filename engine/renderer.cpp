#include "renderer.h"

#include <cstddef>
#include <cstring>

#include "tables.h"

std::int32_t PhaseA;
std::int32_t PhaseB;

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
        unsigned char* const row = top + static_cast<std::ptrdiff_t>(y) * target.Pitch;
        std::memcpy(row, &RowPixels[c][a], ScreenWidth * sizeof(Pixel));
    }

    PhaseA = static_cast<std::int32_t>(phaseA - 2);
    PhaseB = static_cast<std::int32_t>(phaseB - 1);
}
