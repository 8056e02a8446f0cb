// The size in device pixels of a surface at a fractional scale, as wp_fractional_scale_v1 has it
// for toplevels.
#pragma once

#include <cstdint>

namespace native::wayland {

struct Point {
    int x = 0;
    int y = 0;
};

// How many device pixels a surface of that logical size has at a fractional scale of scale120
// 120ths: the logical size times the scale, halves rounded away from zero (1067 logical columns at
// 1.5 are 1601 device ones).
constexpr Point DevicePixelSize(int logicalWidth, int logicalHeight, std::uint32_t scale120)
{
    return {static_cast<int>((static_cast<long long>(logicalWidth) * scale120 + 60) / 120),
            static_cast<int>((static_cast<long long>(logicalHeight) * scale120 + 60) / 120)};
}

} // namespace native::wayland
