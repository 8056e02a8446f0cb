// The own Wayland toplevel's buffers at a fractional scale: how many device pixels the compositor's
// preferred scale (in 120ths) makes of a logical size, halves rounded away from zero as the
// protocol says for toplevels, and where the picture then lies in them. Every buffer pixel is one
// device pixel, so a picture placed in the buffer is placed on the device's pixels.
#include "pixels/pixels.h"
#include "wayland/fractional_scale.h"

#include <gtest/gtest.h>

namespace {

using namespace native;
using namespace native::wayland;

struct Case {
    std::uint32_t Scale;
    int LogicalWidth, LogicalHeight;
    int DeviceWidth, DeviceHeight;
    Rect Picture;
};

const Case Cases[] = {
    // 1600 x 1200 at 1.25 (150/120) is 1280 x 960 logical, at 1, 1.25, 1.5 and 2; the 1366 x 768
    // panel at 1.25, whose logical size the compositor rounded (1092.8 x 614.4): 1366.25 x 767.5
    // device pixels, which round back to the panel's.
    {120, 1280, 960, 1280, 960, {0, 0, 1280, 960}},
    {150, 1280, 960, 1600, 1200, {0, 0, 1600, 1200}},
    {180, 1280, 960, 1920, 1440, {0, 0, 1920, 1440}},
    {240, 1280, 960, 2560, 1920, {0, 0, 2560, 1920}},
    {120, 1093, 614, 1093, 614, {137, 0, 818, 614}},
    {150, 1093, 614, 1366, 768, {171, 0, 1024, 768}},
    {180, 1093, 614, 1640, 921, {206, 0, 1228, 921}},
    {240, 1093, 614, 2186, 1228, {274, 0, 1637, 1228}},
    // Halves round away from zero: 1600.5 device columns at 1.5 are 1601, and the picture keeps
    // its 1600 x 1200 in them.
    {180, 1067, 800, 1601, 1200, {0, 0, 1600, 1200}},
    {180, 1200, 800, 1800, 1200, {100, 0, 1600, 1200}},
    {180, 911, 512, 1367, 768, {171, 0, 1024, 768}},
    {180, 1, 3, 2, 5, {0, 2, 2, 1}},
    // Scales that are no tenth: 1.175 (141/120) and 2.9917 (359/120).
    {141, 1366, 768, 1605, 902, {201, 0, 1202, 902}},
    {359, 640, 480, 1915, 1436, {0, 0, 1914, 1436}},
    // Taller than 4:3: bars above and below.
    {180, 800, 1280, 1200, 1920, {0, 510, 1200, 900}},
    {150, 600, 1000, 750, 1250, {0, 344, 750, 562}},
};

TEST(WaylandScale, DevicePixelsAndPictureOfEachScale)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.LogicalWidth << "x" << c.LogicalHeight << " at " << c.Scale << "/120");
        const Point device = DevicePixelSize(c.LogicalWidth, c.LogicalHeight, c.Scale);
        EXPECT_EQ(device.x, c.DeviceWidth);
        EXPECT_EQ(device.y, c.DeviceHeight);
        const Rect picture = MapScaling(device.x, device.y);
        EXPECT_EQ(picture.x, c.Picture.x);
        EXPECT_EQ(picture.y, c.Picture.y);
        EXPECT_EQ(picture.w, c.Picture.w);
        EXPECT_EQ(picture.h, c.Picture.h);
    }
}

// At 1600 x 1200 device pixels each frame pixel is a block of 5 x 6, whatever logical size and
// scale the compositor made them of.
TEST(WaylandScale, WholeBlocksAtSixteenHundred)
{
    for (const Case& c : {Case{150, 1280, 960, 0, 0, {}}, Case{180, 1067, 800, 0, 0, {}}}) {
        const Point device = DevicePixelSize(c.LogicalWidth, c.LogicalHeight, c.Scale);
        const Rect picture = MapScaling(device.x, device.y);
        EXPECT_EQ(picture.w, 5 * ModeWidth);
        EXPECT_EQ(picture.h, 6 * ModeHeight);
    }
}

} // namespace
