// The rule by which the stand-in places the picture and the picture tools read it, against what it
// says of itself, on every picture size up to beyond the largest screens: the blocks' edges, and the
// screen pixels that may show the frame pixel before the one under their centres.
#include "picture_place.h"

#include <gtest/gtest.h>

namespace {

TEST(PicturePlace, BlocksStartWhereTheCentresRuleFirstShowsEachPixel)
{
    for (const int source : {320, 200}) {
        for (int shown = 1; shown <= 4000; ++shown) {
            int d = 0;
            for (int s = 0; s <= source; ++s) {
                while (d < shown && SourcePixelShown(d, shown, source) < s) {
                    ++d;
                }
                ASSERT_EQ(FirstPixelShowing(s, shown, source), d) << "source pixel " << s << " of " << source
                                                                  << " on " << shown;
            }
        }
    }
}

// Nearest sampling as the X server computes it (pixman, through RENDER's transform): the scale
// factor as XDoubleToFixed makes it (cut to a whole number of 1/65536), the pixel's centre multiplied
// by it in 16.16 fixed point and rounded, and the pixel that holds the point a 1/65536 before that.
// Xvfb's screenshots of the X RENDER route at 800 x 600 up to 3840 x 2160 agree with it everywhere.
int XServerShows(int d, int shown, int source)
{
    const long long factor = static_cast<long long>(static_cast<double>(source) / shown * 65536);
    const long long centre = (2LL * d + 1) * 32768;
    const long long point = (factor * centre + 0x8000) >> 16;
    return static_cast<int>((point - 1) >> 16);
}

TEST(PicturePlace, WhereTheXServerDepartsFromTheRuleAPixelMayShowThePixelBefore)
{
    for (const int source : {320, 200}) {
        for (int shown = source; shown <= 4000; ++shown) {
            for (int d = 0; d < shown; ++d) {
                const int rule = SourcePixelShown(d, shown, source);
                const int server = XServerShows(d, shown, source);
                ASSERT_TRUE(server == rule || (server == rule - 1 && MayShowPixelBefore(d, shown, source)))
                    << "pixel " << d << " of " << shown << " shows " << server << ", not " << rule;
            }
        }
    }
}

TEST(PicturePlace, APixelThatMayShowThePixelBeforeStartsItsBlockAndLeavesItsMiddleSure)
{
    for (const int source : {320, 200}) {
        for (int shown = source; shown <= 4000; ++shown) {
            for (int d = 0; d < shown; ++d) {
                const int s = SourcePixelShown(d, shown, source);
                const long long centre = (2LL * d + 1) * source;
                if (s > 0 && centre % (2LL * shown) == 0) {
                    // On the edge itself, either may be shown.
                    ASSERT_TRUE(MayShowPixelBefore(d, shown, source)) << d << " of " << shown;
                }
                if (MayShowPixelBefore(d, shown, source)) {
                    ASSERT_TRUE(d == FirstPixelShowing(s, shown, source) || MayShowPixelBefore(d - 1, shown, source))
                        << d << " of " << shown;
                }
            }
            for (int s = 0; s < source; ++s) {
                const int first = FirstPixelShowing(s, shown, source);
                const int end = FirstPixelShowing(s + 1, shown, source);
                if (end - first >= 2) {
                    ASSERT_FALSE(MayShowPixelBefore((first + end) / 2, shown, source))
                        << "the middle of block " << s << " of " << shown;
                }
            }
        }
    }
}

} // namespace
