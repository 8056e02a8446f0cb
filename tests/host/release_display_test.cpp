// ReleaseDisplay with either object missing.
#include <gmock/gmock.h>

#include "display.h"
#include "fake_platform.h"
#include "fresh_process.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;

// Which of the two objects the program holds, and the releases expected for that, in order.
struct Held {
    const char* name;
    bool directDraw;
    bool surface;
    std::vector<std::string> releases;
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

class ReleaseDisplayOf : public HostTest, public ::testing::WithParamInterface<Held> {};

TEST_P(ReleaseDisplayOf, ReleasesTheSurfaceThenDirectDrawIfThereIsOne)
{
    const Held& held = GetParam();
    LPDIRECTDRAW directDraw = NULL;
    LPDIRECTDRAWSURFACE surface = NULL;
    // Both objects are made in every case; only what the program's variables point to differs.
    ASSERT_EQ(DirectDrawCreate(NULL, &directDraw, NULL), DD_OK);
    DDSURFACEDESC desc = {};
    // DirectDraw takes the structure's size from dwSize, and reads ddsCaps only because DDSD_CAPS
    // is set.
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(directDraw->CreateSurface(&desc, &surface, NULL), DD_OK);
    DirectDrawObject = held.directDraw ? directDraw : NULL;
    PrimarySurface = held.surface ? surface : NULL;
    // Drops the lines of the two creations, so the whole trace can be compared with the releases.
    fake::ClearTrace();

    ReleaseDisplay();

    EXPECT_THAT(fake::Trace(), ElementsAreArray(held.releases));
    EXPECT_EQ(DirectDrawObject, nullptr);
    // Left alone when there is no DirectDraw object to release it with.
    const LPDIRECTDRAWSURFACE left = held.surface && !held.directDraw ? surface : NULL;
    // Only NoDirectDraw expects the surface pointer unchanged, with nothing released. In the other
    // two cases it must be null, as it already was for NoSurface.
    EXPECT_EQ(PrimarySurface, left);
}

INSTANTIATE_TEST_SUITE_P(Each, ReleaseDisplayOf,
                         ::testing::Values(Held{"Both", true, true, {"surface->Release()", "ddraw->Release()"}},
                                           Held{"NoSurface", true, false, {"ddraw->Release()"}},
                                           Held{"NoDirectDraw", false, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
