// Pacing: one frame per refresh whoever keeps the frames to it, with calls of the loop's own only
// where the display does not; a frame found late is drawn at once and the next waits for its
// refresh, so that late wake-ups cost smoothness, never the picture; none is caught up.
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
    bool noTimer = false; // CreateWaitableTimerA fails: the loop waits on timeouts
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
    {"WaitReturnsAtOnceNoTimer", Display::ReturnsAtOnce, 60, 60, 0, 60, true, 2, true},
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
        if (pace.noTimer) {
            fake::Fail(fake::Step::CreateWaitableTimer);
        }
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

    // Where it is timed: the monitor's rate, the counter's and the timer before the first lock, and
    // the clock around each wait.
    std::vector<std::string> first = {PeekNone, Focused, "ddraw->GetMonitorFrequency(out)",
                                      "QueryPerformanceFrequency(out)", TimerMade, LockCall, ClockRead, WaitCall,
                                      ClockRead, UnlockCall};
    EXPECT_THAT(FrameLines(1), ElementsAreArray(first));
    for (int frame = 2; frame <= pace.framesTimed; ++frame) {
        EXPECT_EQ(CountOf(FrameLines(frame), ClockRead), 2) << "frame " << frame;
    }
    const long long units = (10'000'000 + pace.hz - 1) / pace.hz;
    const int ms = static_cast<int>(std::ceil(1000.0 / pace.hz));
    for (int frame = pace.framesTimed + 1; frame <= SettledFrame + 5; ++frame) {
        const std::vector<std::string> lines = FrameLines(frame);
        if (!pace.loopPaces) {
            EXPECT_THAT(lines, ElementsAreArray({PeekNone, Focused, LockCall, WaitCall, UnlockCall})) << "frame " << frame;
            continue;
        }
        // One look at the queue and the focus, then the clock, a wait of a refresh at most, and the
        // clock again as the frame is drawn.
        ASSERT_EQ(lines.size(), pace.noTimer ? 8u : 9u) << "frame " << frame;
        EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3), ElementsAreArray({PeekNone, Focused, ClockRead}))
            << "frame " << frame;
        EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                    ElementsAreArray({ClockRead, LockCall, WaitCall, UnlockCall}))
            << "frame " << frame;
        long long waited = -1;
        if (pace.noTimer) {
            EXPECT_EQ(std::sscanf(lines[3].c_str(), "MsgWaitForMultipleObjects(0,NULL,0,%lld,0xff)", &waited), 1)
                << lines[3];
            EXPECT_LE(waited, ms) << "frame " << frame;
        } else {
            EXPECT_EQ(std::sscanf(lines[3].c_str(), "SetWaitableTimer(timer,-%lld,0,NULL,NULL,0)", &waited), 1)
                << lines[3];
            EXPECT_EQ(lines[4], TimerWait) << "frame " << frame;
            EXPECT_LE(waited, units) << "frame " << frame;
        }
        EXPECT_GE(waited, 1) << "frame " << frame;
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
    // Late for its refresh, the next frame is drawn at once, however late.
    {"LoopPacedOverARefresh", Display::ReturnsAtOnce, 1.25, 1.25},
    {"LoopPacedOverTwoAndAHalf", Display::ReturnsAtOnce, 2.5, 2.5},
    {"LoopPacedOverTen", Display::ReturnsAtOnce, 10.6, 10.6},
};
// clang-format on

class Stalled : public HostTest, public ::testing::WithParamInterface<Stall> {};

TEST_P(Stalled, GoesOnAtTheRefreshAfterAStall)
{
    const Stall& stall = GetParam();
    fake::UseDisplay(stall.display);
    fake::AfterFrame(SettledFrame, [&] { fake::Stall(std::llround(stall.refreshes * Refresh60)); });
    PressEscAfterFrame(SettledFrame + 4);
    EXPECT_EQ(RunProgram(), 0u);

    const std::vector<std::int64_t>& times = fake::FrameTimes();
    ASSERT_EQ(times.size(), static_cast<std::size_t>(SettledFrame + 4));
    // The loop's waits end within a millisecond after the refresh (where no timer could be had).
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

struct LateWakeUp {
    const char* name;
    double refreshes;  // how late every wait that time ends returns
    int refreshesAFrame; // between frames then
};

void PrintTo(const LateWakeUp& late, std::ostream* out) { *out << late.name; }

// A busy processor: the loop's every wait for a refresh returns late. Each frame is drawn as the
// wait returns, however late, and the next waits for the first refresh after that one's: up to a
// refresh late, a frame for every refresh, each late by as much; later, one every few refreshes.
// clang-format off
const LateWakeUp Lateness[] = {
    {"OnTime", 0, 1},
    {"ATenthLate", 0.1, 1},
    {"HalfARefreshLate", 0.5, 1},
    {"NearlyARefreshLate", 0.95, 1},
    {"ARefreshAndAHalfLate", 1.5, 2},
    {"SeveralRefreshesLate", 3.2, 4},
};
// clang-format on

class LateWakeUps : public HostTest, public ::testing::WithParamInterface<LateWakeUp> {};

TEST_P(LateWakeUps, DrawEachFrameAsTheWaitReturnsAndTheNextAtTheFollowingRefresh)
{
    const LateWakeUp& late = GetParam();
    fake::UseDisplay(Display::ReturnsAtOnce);
    const std::int64_t lateness = std::llround(late.refreshes * Refresh60);
    fake::AfterFrame(SettledFrame, [lateness] { fake::WakeUpsLate(lateness); });
    constexpr int Frames = 20;
    PressEscAfterFrame(SettledFrame + Frames);
    EXPECT_EQ(RunProgram(), 0u);

    const std::vector<std::int64_t>& times = fake::FrameTimes();
    ASSERT_EQ(times.size(), static_cast<std::size_t>(SettledFrame + Frames));
    // The timer's due time is rounded up to its unit: a tick at most.
    constexpr double Slack = 2;
    for (int frame = SettledFrame + 2; frame < SettledFrame + Frames; ++frame) {
        EXPECT_NEAR(double(times[frame] - times[frame - 1]), late.refreshesAFrame * Refresh60, Slack)
            << "frame " << frame + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(LoopPaced, LateWakeUps, ::testing::ValuesIn(Lateness),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
