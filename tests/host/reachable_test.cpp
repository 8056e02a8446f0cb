// Behind another window, minimized, or with a screen that cannot be had back yet: the program
// sleeps until a message comes, restores itself, and still ends with 0 on Esc or a close request.
#include <gmock/gmock.h>

#include <functional>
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

// Late enough for the loop to know who paces: the pacing tests time four frames at most before
// that.
constexpr int FrameBeforeAway = 12;
// Looks at the queue made without the focus, which comes back with the one after them.
constexpr int PeeksAway = 6;

// A display to be away on, and whether a key message arrives meanwhile.
struct Background {
    const char* name;
    Display display;
    bool keyWhileAway;
};

void PrintTo(const Background& background, std::ostream* out) { *out << background.name; }

const Background Backgrounds[] = {
    {"BlankWaitedFor", Display::WaitsForBlank, false},
    {"LoopPaced", Display::ReturnsAtOnce, false},
    {"ShownAtTheRefresh", Display::ShowsAtRefresh, false},
    {"KeyWhileAway", Display::ReturnsAtOnce, true},
};

// The focus goes to another window and comes back while the window stays as it is; nothing is
// minimized here.
class BehindAnotherWindow : public HostTest, public ::testing::WithParamInterface<Background> {};

TEST_P(BehindAnotherWindow, WaitsForTheNextMessageThenGoesOn)
{
    const Background& background = GetParam();
    fake::UseDisplay(background.display);
    fake::AfterFrame(FrameBeforeAway, [&] {
        fake::FocusAway();
        // AtPeek counts looks from the start of the run, so the script adds its offsets to those
        // already made. With 20 made, the key would come at look 23 and the focus at look 27.
        const std::int64_t peek = fake::Peeks();
        if (background.keyWhileAway) {
            fake::AtPeek(static_cast<int>(peek + 3), [] { fake::Post(WM_KEYDOWN, 'A'); });
        }
        fake::AtPeek(static_cast<int>(peek + PeeksAway + 1), fake::FocusBack);
    });
    // Two frames after the focus is back show that drawing goes on, 14 in all.
    PressEscAfterFrame(FrameBeforeAway + 2);

    EXPECT_EQ(RunProgram(), 0u);

    // One turn asleep: nothing queued, no focus, then a wait for the next message. A lock or a
    // clock read among these lines would fail the comparison.
    const std::vector<std::string> away = {PeekNone, "GetFocus() -> NULL", "WaitMessage()"};
    std::vector<std::string> expected = {"[focus away]"};
    for (int peek = 1; peek <= PeeksAway; ++peek) {
        // The third look finds the key, so its handling takes the place of that turn's three
        // lines. The loop looks at the queue again straight after a message, with no focus check
        // or wait between.
        if (background.keyWhileAway && peek == 3) {
            const std::string key = "{hwnd1,WM_KEYDOWN,0x41,0}";
            expected.insert(expected.end(), {"[post " + key + "]", Peeked(key), "TranslateMessage(" + key + ")",
                                             "DispatchMessageA(" + key + ")", "wndproc(hwnd1,WM_KEYDOWN,0x41,0)",
                                             "DefWindowProcA(hwnd1,WM_KEYDOWN,0x41,0)"});
            continue;
        }
        expected.insert(expected.end(), away.begin(), away.end());
    }
    expected.push_back("[focus back]");
    EXPECT_THAT(Until(TraceFrom("[focus away]"), "[focus back]"), ElementsAreArray(expected));
    EXPECT_EQ(fake::FramesDrawn(), FrameBeforeAway + 2);
}

INSTANTIATE_TEST_SUITE_P(EachDisplay, BehindAnotherWindow, ::testing::ValuesIn(Backgrounds),
                         [](const auto& info) { return std::string(info.param.name); });

// One WM_ACTIVATE sent while the focus is away, with the calls it must cause.
struct Activation {
    const char* name;
    bool minimized;
    WORD state; // WA_ACTIVE 1, WA_CLICKACTIVE 2, WA_INACTIVE 0
    std::vector<std::string> handled; // between the window procedure and the default handling
    int framesAfter;                  // drawn between the activation and Esc
};

void PrintTo(const Activation& activation, std::ostream* out) { *out << activation.name; }

// Stands above Activations, which copies it: both are filled at run time, in the order of their
// definitions.
const std::vector<std::string> Restored = {"IsIconic(hwnd1) -> 1", "ShowWindow(hwnd1,9)"};

const Activation Activations[] = {
    {"WhileMinimized", true, 1, Restored, 2},
    {"ByAClickWhileMinimized", true, 2, Restored, 2},
    {"NotMinimized", false, 1, {"IsIconic(hwnd1) -> 0"}, 2},
    // Going away minimized: nothing to restore, and no frame until the focus comes back.
    {"DeactivatedWhileMinimized", true, 0, {}, 0},
};

class Activated : public HostTest, public ::testing::WithParamInterface<Activation> {};

TEST_P(Activated, RestoresTheWindowOnlyIfActivatedWhileMinimized)
{
    const Activation& activation = GetParam();
    fake::AfterFrame(3, [&] {
        fake::FocusAway();
        if (activation.minimized) {
            fake::Minimize();
        }
        const std::int64_t peek = fake::Peeks();
        // Two looks find nothing first, so the activation reaches a program that is already
        // asleep.
        fake::AtPeek(static_cast<int>(peek + 3), [&] { fake::Activate(activation.state); });
        if (activation.framesAfter > 0) {
            PressEscAfterFrame(3 + activation.framesAfter);
        } else {
            // Without the focus no further frame is drawn, so an Esc tied to a frame would never
            // come and the run would not end. It is tied to a look at the queue instead.
            fake::AtPeek(static_cast<int>(peek + 6), PressEsc);
        }
    });

    EXPECT_EQ(RunProgram(), 0u);

    // The low word of wParam is the state and the high word is nonzero for a minimized window:
    // state 2 while minimized gives 0x10002. The trace writes a plain zero without the 0x.
    const std::string wParam = activation.minimized ? "0x1000" + std::to_string(activation.state)
                                                    : (activation.state == 0 ? "0" : "0x" + std::to_string(activation.state));
    const std::string args = "hwnd1,WM_ACTIVATE," + wParam + ",0";
    std::vector<std::string> expected = {"[post {" + args + "}]", Peeked("{" + args + "}"),
                                         "TranslateMessage({" + args + "})", "DispatchMessageA({" + args + "})",
                                         "wndproc(" + args + ")"};
    // Empty for the deactivation, so even a question whether the window is minimized would fail
    // there.
    expected.insert(expected.end(), activation.handled.begin(), activation.handled.end());
    expected.push_back("DefWindowProcA(" + args + ")");
    EXPECT_THAT(Until(TraceFrom(expected.front()), expected.back()), ElementsAreArray(expected));
    EXPECT_EQ(fake::FramesDrawn(), 3 + activation.framesAfter);
}

INSTANTIATE_TEST_SUITE_P(EachState, Activated, ::testing::ValuesIn(Activations),
                         [](const auto& info) { return std::string(info.param.name); });

// A lost surface whose first restores fail, ended either by a restore that works or by a request
// to quit.
struct RestoreFailure {
    const char* name;
    Display display;
    int failures;                 // Restore calls that fail in a row
    std::function<void()> request; // made after the third failed turn; none: the screen comes back
};

void PrintTo(const RestoreFailure& failure, std::ostream* out) { *out << failure.name; }

// More failures than the run lives to see, so the surface is still lost when the request comes.
constexpr int ForAWhile = 1000;

const RestoreFailure RestoreFailures[] = {
    {"OnceThenTheScreenIsBack", Display::WaitsForBlank, 1, nullptr},
    {"ThreeTimesThenTheScreenIsBack", Display::WaitsForBlank, 3, nullptr},
    {"ThreeTimesLoopPaced", Display::ReturnsAtOnce, 3, nullptr},
    {"EscWhileItFails", Display::WaitsForBlank, ForAWhile, PressEsc},
    {"EscWhileItFailsLoopPaced", Display::ReturnsAtOnce, ForAWhile, PressEsc},
    {"CloseRequestWhileItFails", Display::WaitsForBlank, ForAWhile, [] { fake::Post(WM_CLOSE); }},
};

class RestoreFails : public HostTest, public ::testing::WithParamInterface<RestoreFailure> {};

TEST_P(RestoreFails, LeavesTheSurfaceLostForTheNextTurnWithMessagesBetween)
{
    const RestoreFailure& failure = GetParam();
    fake::UseDisplay(failure.display);
    // Refused as while another program has the screen (DDERR_WRONGMODE, which also has the program
    // set its mode again, is the display-mode tests' own).
    for (int call = 1; call <= failure.failures; ++call) {
        fake::Fail(fake::Step::Restore, DDERR_NOEXCLUSIVEMODE, call);
    }
    constexpr int FrameLost = 12;
    fake::AfterFrame(FrameLost, [&] {
        fake::LoseSurface(1);
        // The request comes with the third look at the queue after the loss.
        if (failure.request) {
            fake::AtPeek(static_cast<int>(fake::Peeks() + 3), failure.request);
        }
    });
    if (!failure.request) {
        PressEscAfterFrame(FrameLost + 2);
    }

    EXPECT_EQ(RunProgram(), 0u);

    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    const std::vector<std::string> lost =
        Until(TraceFrom("[surface lost 1 times]"), failure.request ? "PostQuitMessage(0)" : UnlockCall);
    // Each failed restore ends the turn: a refresh's wait, or less if a message comes, then the
    // queue again.
    int failedTurns = 0;
    for (std::size_t i = 0; i + 4 < lost.size(); ++i) {
        if (lost[i] == LockCall && lost[i + 1] == "surface->Restore()" && lost[i + 2] == TimerSet(RefreshUnits60) &&
            i + 4 < lost.size() && lost[i + 3] == TimerWait) {
            // Past the script's own lines (a request posted as the queue is looked at).
            std::size_t next = i + 4;
            while (next + 1 < lost.size() && lost[next].front() == '[') {
                ++next;
            }
            EXPECT_EQ(lost[next].rfind("PeekMessageA(", 0), 0u) << "after failed restore " << failedTurns + 1;
            ++failedTurns;
        }
    }
    if (failure.request) {
        // Where the loop paces, its own waits take some of the looks at the queue.
        EXPECT_GE(failedTurns, 1);
        EXPECT_EQ(fake::FramesDrawn(), FrameLost);
    } else {
        EXPECT_EQ(failedTurns, failure.failures);
        EXPECT_EQ(fake::FramesDrawn(), FrameLost + 2);
        EXPECT_THAT(std::vector<std::string>(lost.end() - 4, lost.end()),
                    ElementsAreArray(std::vector<std::string>{"surface->Restore()", LockCall, WaitCall, UnlockCall}));
    }
}

INSTANTIATE_TEST_SUITE_P(EachCase, RestoreFails, ::testing::ValuesIn(RestoreFailures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
