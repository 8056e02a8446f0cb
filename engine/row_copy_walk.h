#pragma once

#include <algorithm>
#include <cstddef>

#include "row_copy.h"

namespace {

// The walk every routine shares, compiled into each with its own instruction set; internal
// linkage keeps each file's instance its own, where one shared copy could be the one built for
// wider moves than the processor has. move(to, from) copies Width bytes.
constexpr std::size_t RowBytes = ScreenWidth * sizeof(Pixel);
constexpr std::size_t CacheLine = 64;
// How many rows ahead they are fetched: about 4 KB (12 rows at 8 bits, 3 at 32), somewhat more
// than the copy gets through while a line comes from memory.
constexpr int RowsAhead = std::max<int>(2, 4096 / RowBytes);

template <std::size_t Width, typename Move>
inline void CopyRowsWith(FrameTarget target, const Pixel* const* rows, Move move)
{
    static_assert(RowBytes % CacheLine == 0 && CacheLine % Width == 0);
    const auto fetch = [](const Pixel* row) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(row);
        for (std::size_t i = 0; i < RowBytes; i += CacheLine) {
            __builtin_prefetch(bytes + i);
        }
        __builtin_prefetch(bytes + RowBytes - 1); // a row that starts within a line ends in the next
    };
    for (int y = 0; y < RowsAhead; ++y) {
        fetch(rows[y]);
    }
    auto* const top = static_cast<unsigned char*>(target.TopRow);
    for (int y = 0; y < ScreenHeight; ++y) {
        unsigned char* const to = top + std::ptrdiff_t(y) * target.Pitch;
        const auto* const from = reinterpret_cast<const unsigned char*>(rows[y]);
        const auto* const ahead = reinterpret_cast<const unsigned char*>(rows[std::min(y + RowsAhead, ScreenHeight - 1)]);
        // One line of the row ahead asked for with every line copied, so the fetches spread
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
