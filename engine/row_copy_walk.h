#pragma once

#include <cstddef>
#include <cstdint>

#include "row_copy.h"
#include "tables.h"

// The walk every routine shares, compiled into each with its own instruction set. Internal
// linkage keeps each file's instance its own, where one shared copy could be the one built for
// wider moves than the processor has; for the same reason it calls no inline function of the
// standard library.
namespace {

constexpr std::size_t RowBytes = ScreenWidth * sizeof(Pixel);
constexpr std::size_t CacheLine = 64;
// How many rows ahead they are fetched: about 4 KB (12 rows at 8 bits, 3 at 32), somewhat more
// than the copy gets through while a line comes from memory.
constexpr int RowsAhead = 4096 / RowBytes;
static_assert(RowsAhead >= 2);

// Where row y of the frame starts in the table: at first-wave index a and second-wave index
// b = waveB - n, so at RowPixels[c][a] with c = 2a + b.
inline const unsigned char* RowSource(std::uint32_t phaseA, std::uint32_t waveB, int y)
{
    const std::uint32_t n = ScreenHeight - y;
    const std::uint32_t a = static_cast<std::uint32_t>(WaveA[(phaseA - n) & 255]);
    const std::uint32_t c = (2 * a + waveB - n) & 255;
    return reinterpret_cast<const unsigned char*>(&RowPixels[c][a]);
}

// All the lines of the row that starts at `row`: one more than a row's worth where it starts
// within a line.
inline void FetchRow(const unsigned char* row)
{
    for (std::size_t i = 0; i < RowBytes; i += CacheLine) {
        __builtin_prefetch(row + i);
    }
    __builtin_prefetch(row + RowBytes - 1);
}

// move(to, from) copies Width bytes.
template <std::size_t Width, typename Move>
inline void CopyRowsWith(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB, Move move)
{
    static_assert(RowBytes % CacheLine == 0 && CacheLine % Width == 0);
    for (int y = 0; y < RowsAhead; ++y) {
        FetchRow(RowSource(phaseA, waveB, y));
    }
    auto* const top = static_cast<unsigned char*>(target.TopRow);
    for (int y = 0; y < ScreenHeight; ++y) {
        unsigned char* const to = top + std::ptrdiff_t(y) * target.Pitch;
        const unsigned char* const from = RowSource(phaseA, waveB, y);
        const unsigned char* const ahead = RowSource(phaseA, waveB, y + RowsAhead < ScreenHeight ? y + RowsAhead : ScreenHeight - 1);
        // One line of the row ahead asked for with every line copied, so that the fetches spread
        // over the copy instead of queueing behind each other.
        for (std::size_t i = 0; i < RowBytes; i += CacheLine) {
            __builtin_prefetch(ahead + i);
            for (std::size_t j = i; j < i + CacheLine; j += Width) {
                move(to + j, from + j);
            }
        }
        __builtin_prefetch(ahead + RowBytes - 1);
    }
}

} // namespace
