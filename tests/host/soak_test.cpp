// A long run: a million frames on the fake, for the sanitizers to watch.
#include <gmock/gmock.h>

#include "engine_frames.h"
#include "fake_platform.h"
#include "fresh_process.h"
#include "renderer.h"

namespace host_test {
namespace {

using ::testing::IsEmpty;

constexpr int Frames = 1'000'000;

using Soak = HostTest;

TEST_F(Soak, AMillionFramesEndAsTheEngineDrawsTheLast)
{
    fake::SetRecording(false);
    // Peek, focus, lock, wait and unlock for each frame, and the start and end besides.
    fake::SetCallBudget(std::int64_t{6} * Frames);
    PressEscAfterFrame(Frames);

    EXPECT_EQ(RunProgram(), 0u);

    EXPECT_EQ(fake::FramesDrawn(), Frames);
    EXPECT_EQ(fake::VerticalBlanks(), Frames);
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    EXPECT_EQ(PhaseA, PhasesOfFrame(Frames).A);
    EXPECT_EQ(PhaseB, PhasesOfFrame(Frames).B);
    EXPECT_TRUE(SameFrames({fake::PrimaryPixels()}, EngineFrames(Frames, 1)));
}

} // namespace
} // namespace host_test
