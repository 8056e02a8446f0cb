// Drawn frames: what lands on the screen, a lost surface, and the focus going away.
#include <gmock/gmock.h>

#include "engine_frames.h"
#include "fake_platform.h"
#include "fresh_process.h"
#include "renderer.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Frames = HostTest;

TEST_F(Frames, AreTheEngineFramesInTheRowsOfTheSurface)
{
    PressEscAfterFrame(5);
    EXPECT_EQ(RunProgram(), 0u);

    // The fake's rows lie farther apart than a row of pixels, so a host that drew at a pitch of
    // its own, not the lock's, shows here (and in the margins the fixture checks).
    EXPECT_TRUE(SameFrames(fake::KeptFrames(), EngineFrames(5)));
    EXPECT_EQ(fake::VerticalBlanks(), 5);
}

class LostLock : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(LostLock, IsRestoredEachTimeThenTheFrameIsDrawn)
{
    const int losses = GetParam();
    const std::string lost = "[surface lost " + std::to_string(losses) + " times]";
    fake::AfterFrame(1, [losses] { fake::LoseSurface(losses); });
    PressEscAfterFrame(2);

    EXPECT_EQ(RunProgram(), 0u);

    std::vector<std::string> expected = {lost, PeekNone, Focused};
    for (int i = 0; i < losses; ++i) {
        expected.insert(expected.end(), {LockCall, "surface->Restore()"});
    }
    expected.insert(expected.end(), {LockCall, WaitCall, UnlockCall});
    EXPECT_THAT(Until(TraceFrom(lost), UnlockCall), ElementsAreArray(expected));
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    EXPECT_TRUE(SameFrames(fake::KeptFrames(), EngineFrames(2)));
}

INSTANTIATE_TEST_SUITE_P(InARow, LostLock, ::testing::Values(1, 3, 10));

using Focus = HostTest;

TEST_F(Focus, AwayDrawsNothingAndTheNextFrameIsTheNextStep)
{
    std::int32_t phasesAway[2] = {};
    std::int32_t phasesBack[2] = {};
    fake::AfterFrame(2, [&] {
        fake::FocusAway();
        phasesAway[0] = PhaseA;
        phasesAway[1] = PhaseB;
    });
    // Peeks 1 and 2 drew frames; 3 to 9 find no focus.
    fake::AtPeek(10, [&] {
        phasesBack[0] = PhaseA;
        phasesBack[1] = PhaseB;
        fake::FocusBack();
    });
    PressEscAfterFrame(4);

    EXPECT_EQ(RunProgram(), 0u);

    std::vector<std::string> expected = {"[focus away]"};
    for (int peek = 3; peek <= 9; ++peek) {
        expected.insert(expected.end(), {PeekNone, "GetFocus() -> NULL", "WaitMessage()"});
    }
    expected.push_back("[focus back]");
    EXPECT_THAT(Until(TraceFrom("[focus away]"), "[focus back]"), ElementsAreArray(expected));
    EXPECT_EQ(phasesBack[0], phasesAway[0]);
    EXPECT_EQ(phasesBack[1], phasesAway[1]);
    EXPECT_TRUE(SameFrames(fake::KeptFrames(), EngineFrames(4)));
    // Without the focus the loop waits for messages, not for refreshes.
    EXPECT_EQ(fake::VerticalBlanks(), 4);
}

} // namespace
} // namespace host_test
