// The rule by which the stand-in places the picture and the picture tools read it, against what it
// says of itself, on every picture size up to beyond the largest screens: the blocks' edges, and the
// screen pixels whose centres lie on the edge between two frame pixels.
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

TEST(PicturePlace, ACentreOnAnEdgeIsTheFirstOfItsBlockAndNeverAlone)
{
    for (const int source : {320, 200}) {
        for (int shown = source + 1; shown <= 4000; ++shown) {
            for (int d = 0; d < shown; ++d) {
                // On the edge: a hair before the centre (in units of 1 / (2 * shown) source pixels)
                // lies in the pixel before.
                const long long centre = (2LL * d + 1) * source;
                const bool onEdge = (centre - 1) / (2LL * shown) != centre / (2LL * shown);
                ASSERT_EQ(CentreOnEdge(d, shown, source), onEdge) << d << " of " << shown;
                if (onEdge) {
                    const int s = SourcePixelShown(d, shown, source);
                    ASSERT_EQ(FirstPixelShowing(s, shown, source), d) << d << " of " << shown;
                    ASSERT_GE(FirstPixelShowing(s + 1, shown, source) - d, 2) << d << " of " << shown;
                }
            }
        }
    }
}

} // namespace
