// Pacing: one frame per refresh whoever keeps the frames to it, with calls of the loop's own only
// where the display does not; a refresh missed is skipped, not caught up.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "fresh_process.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using fake::Display;

constexpr int FramesRun = 300;
// Frames late enough that whoever paces has been found.
constexpr int SettledFrame = 10;

struct Pace {
    const char* name;
    Display display;
    int hz;
    int reportedHz; // what GetMonitorFrequency gives; -1: it fails
    std::int64_t clockStart;
    double fps;
    bool loopPaces;
    int framesTimed; // frames that read the clock before it is known who paces
};

void PrintTo(const Pace& pace, std::ostream* out) { *out << pace.name; }

constexpr std::int64_t Refresh60 = fake::TicksPerSecond / 60;

// clang-format off
const Pace Paces[] = {
    {"BlankWaitedFor", Display::WaitsForBlank, 60, 60, 0, 60, false, 1},
    {"BlankWaitedForAt75Hz", Display::WaitsForBlank, 75, 75, 0, 75, false, 1},
    // The first wait ends at once because a refresh was about to begin; the second waits.
    {"FirstBlankDueAtOnce", Display::WaitsForBlank, 60, 60, Refresh60 - 1, 60, false, 2},
    // The wait returns at once, but showing the frame waits for the refresh.
    {"ShownAtTheRefresh", Display::ShowsAtRefresh, 60, 60, 0, 60, false, 4},
    {"WaitReturnsAtOnce", Display::ReturnsAtOnce, 60, 60, 0, 60, true, 2},
    {"WaitReturnsAtOnceAt75Hz", Display::ReturnsAtOnce, 75, 75, 0, 75, true, 2},
    {"WaitReturnsAtOnceRateUnknown", Display::ReturnsAtOnce, 60, 0, 0, 60, true, 2},
    {"WaitReturnsAtOnceRateFails", Display::ReturnsAtOnce, 60, -1, 0, 60, true, 2},
    {"WaitReturnsAtOnceRateAbsurd", Display::ReturnsAtOnce, 60, 100000, 0, 60, true, 2},
};
// clang-format on

class Pacing : public HostTest, public ::testing::WithParamInterface<Pace> {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        const Pace& pace = GetParam();
        fake::UseDisplay(pace.display);
        fake::SetRefreshRate(pace.hz, pace.reportedHz < 0 ? 0 : pace.reportedHz);
        if (pace.reportedHz < 0) {
            fake::Fail(fake::Step::GetMonitorFrequency, DDERR_UNSUPPORTED);
        }
        fake::StartClockAt(pace.clockStart);
    }
};

TEST_P(Pacing, DrawsOneFramePerRefresh)
{
    PressEscAfterFrame(FramesRun);
    EXPECT_EQ(RunProgram(), 0u);

    const std::vector<std::int64_t>& times = fake::FrameTimes();
    ASSERT_EQ(times.size(), static_cast<std::size_t>(FramesRun));
    const double seconds = double(times.back() - times[SettledFrame]) / fake::TicksPerSecond;
    EXPECT_NEAR((FramesRun - 1 - SettledFrame) / seconds, GetParam().fps, 0.05);
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
}

TEST_P(Pacing, ReadsTheClockOnlyWhereTheLoopPaces)
{
    const Pace& pace = GetParam();
    PressEscAfterFrame(SettledFrame + 5);
    EXPECT_EQ(RunProgram(), 0u);

    // Where it is timed: the monitor's rate and the counter's before the first lock, and the
    // clock around each wait.
    std::vector<std::string> first = {PeekNone, Focused, "ddraw->GetMonitorFrequency(out)",
                                      "QueryPerformanceFrequency(out)", LockCall, ClockRead, WaitCall, ClockRead,
                                      UnlockCall};
    EXPECT_THAT(FrameLines(1), ElementsAreArray(first));
    for (int frame = 2; frame <= pace.framesTimed; ++frame) {
        EXPECT_EQ(CountOf(FrameLines(frame), ClockRead), 2) << "frame " << frame;
    }
    const int ms = static_cast<int>(std::ceil(1000.0 / pace.hz));
    for (int frame = pace.framesTimed + 1; frame <= SettledFrame + 5; ++frame) {
        const std::vector<std::string> lines = FrameLines(frame);
        if (!pace.loopPaces) {
            EXPECT_THAT(lines, ElementsAreArray({PeekNone, Focused, LockCall, WaitCall, UnlockCall})) << "frame " << frame;
            continue;
        }
        // Waits of a refresh at most, each followed by a look at the queue, then the frame.
        ASSERT_GE(lines.size(), 8u) << "frame " << frame;
        EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                    ElementsAreArray({ClockRead, LockCall, WaitCall, UnlockCall}))
            << "frame " << frame;
        std::ptrdiff_t waits = 0;
        for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
            int waited = -1;
            if (std::sscanf(lines[i].c_str(), "MsgWaitForMultipleObjects(0,NULL,0,%d,0xff)", &waited) == 1) {
                ++waits;
                EXPECT_GE(waited, 1) << "frame " << frame;
                EXPECT_LE(waited, ms) << "frame " << frame;
                EXPECT_EQ(lines[i + 1], PeekNone) << "frame " << frame;
            }
        }
        EXPECT_GE(waits, 1) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(EachDisplay, Pacing, ::testing::ValuesIn(Paces),
                         [](const auto& info) { return std::string(info.param.name); });

struct Stall {
    const char* name;
    Display display;
    double refreshes;   // how long the program is held up after a frame
    double nextFrameIn; // refreshes from that frame to the next
};

void PrintTo(const Stall& stall, std::ostream* out) { *out << stall.name; }

// clang-format off
const Stall Stalls[] = {
    {"WaitedForWithinARefresh", Display::WaitsForBlank, 0.4, 1},
    {"WaitedForOverARefresh", Display::WaitsForBlank, 1.25, 2},
    {"WaitedForOverTwoAndAHalf", Display::WaitsForBlank, 2.5, 3},
    {"WaitedForOverTen", Display::WaitsForBlank, 10.6, 11},
    {"LoopPacedWithinARefresh", Display::ReturnsAtOnce, 0.4, 1},
    // Less than half a refresh late: that refresh's frame is drawn at once.
    {"LoopPacedOverARefresh", Display::ReturnsAtOnce, 1.25, 1.25},
    {"LoopPacedOverTwoAndAHalf", Display::ReturnsAtOnce, 2.5, 3},
    {"LoopPacedOverTen", Display::ReturnsAtOnce, 10.6, 11},
};
// clang-format on

class Stalled : public HostTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(Stalled, SkipsTheRefreshesMissedAndGoesOnAtTheRefresh)
{
    const Stall& stall = GetParam();
    fake::UseDisplay(stall.display);
    fake::AfterFrame(SettledFrame, [&] { fake::Stall(std::llround(stall.refreshes * Refresh60)); });
    PressEscAfterFrame(SettledFrame + 4);
    EXPECT_EQ(RunProgram(), 0u);

    const std::vector<std::int64_t>& times = fake::FrameTimes();
    ASSERT_EQ(times.size(), static_cast<std::size_t>(SettledFrame + 4));
    // The loop's waits end on whole milliseconds, up to one after the refresh.
    constexpr double Slack = fake::TicksPerSecond / 1000.0;
    const auto gap = [&](int frame) { return double(times[frame] - times[frame - 1]); };
    EXPECT_NEAR(gap(SettledFrame), stall.nextFrameIn * Refresh60, Slack);
    if (stall.nextFrameIn == std::floor(stall.nextFrameIn)) {
        // Then one a refresh again, none drawn to make up for those missed.
        for (int frame = SettledFrame + 1; frame < SettledFrame + 4; ++frame) {
            EXPECT_NEAR(gap(frame), Refresh60, Slack) << "frame " << frame + 1;
        }
    } else {
        // The late frame is off the refreshes; the next is back on them.
        const double fraction = stall.nextFrameIn - std::floor(stall.nextFrameIn);
        EXPECT_NEAR(gap(SettledFrame + 1), (1 - fraction) * Refresh60, Slack);
        EXPECT_NEAR(gap(SettledFrame + 2), Refresh60, Slack);
    }
}

INSTANTIATE_TEST_SUITE_P(EachDisplay, Stalled, ::testing::ValuesIn(Stalls),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
