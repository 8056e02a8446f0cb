// Messages: all of the queue before the next frame, and each way the program ends normally.
#include <gmock/gmock.h>

#include <functional>

#include "display.h"
#include "fake_platform.h"
#include "fresh_process.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Messages = HostTest;

// All three messages are posted after frame 1, and the expected lines run from the first post to
// the next lock. A frame drawn between two messages would put its lock line early, and the
// comparison would fail.
TEST_F(Messages, AllQueuedAreHandledBeforeTheNextFrame)
{
    fake::AfterFrame(1, [] {
        fake::Post(WM_KEYDOWN, 'A');
        fake::Post(WM_KEYDOWN, ' ');
        fake::Post(0x0400, 7, 9); // WM_USER
    });
    // Esc waits for frame 2, so the frame after the messages is still drawn and its lock can end
    // the compared lines.
    PressEscAfterFrame(2);

    EXPECT_EQ(RunProgram(), 0u);

    // The five lines one message leaves. The queue calls show the whole message in braces, while
    // the two window procedures get the same fields as bare arguments.
    const auto handled = [](const std::string& args) -> std::vector<std::string> {
        const std::string msg = "{" + args + "}";
        return {Peeked(msg), "TranslateMessage(" + msg + ")", "DispatchMessageA(" + msg + ")", "wndproc(" + args + ")",
                "DefWindowProcA(" + args + ")"};
    };
    // The posts stand together at the front because one hook makes them all before the loop looks
    // at the queue again.
    std::vector<std::string> expected = {"[post {hwnd1,WM_KEYDOWN,0x41,0}]", "[post {hwnd1,WM_KEYDOWN,0x20,0}]",
                                         "[post {hwnd1,0x400,0x7,0x9}]"};
    for (const char* args : {"hwnd1,WM_KEYDOWN,0x41,0", "hwnd1,WM_KEYDOWN,0x20,0", "hwnd1,0x400,0x7,0x9"}) {
        const std::vector<std::string> lines = handled(args);
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    // The queue has to be found empty before the focus is checked and the surface locked.
    expected.insert(expected.end(), {PeekNone, Focused, LockCall});
    EXPECT_THAT(Until(TraceFrom(expected.front()), LockCall), ElementsAreArray(expected));
}

// One way to end the program: the request made after frame 2, and what must follow from it.
struct End {
    const char* name;
    std::function<void()> request;
    UINT exitCode;
    std::vector<std::string> lastCalls; // from the request on
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const End& end, std::ostream* out) { *out << end.name; }

// Shutdown once the quit message has been seen and posted again.
std::vector<std::string> Shutdown(bool windowLeft, UINT exitCode)
{
    std::vector<std::string> calls = {"ddraw->RestoreDisplayMode()"};
    if (windowLeft) {
        // DestroyWindow calls the window procedure before it returns, so WM_DESTROY posts a second
        // quit, with 0. The exit code must not come from that one: QuitWithCode3 passes here and
        // still expects ExitProcess(3).
        calls.insert(calls.end(), {"IsWindow(hwnd1) -> 1", "DestroyWindow(hwnd1)", "wndproc(hwnd1,WM_DESTROY,0,0)",
                                   "PostQuitMessage(0)"});
    } else {
        calls.push_back("IsWindow(hwnd1) -> 0");
    }
    calls.insert(calls.end(),
                 {"surface->Release()", "ddraw->Release()", "ExitProcess(" + std::to_string(exitCode) + ")"});
    return calls;
}

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The code is needed in two notations, as the trace shows message parameters in hex and the
// argument of PostQuitMessage in decimal: 255 gives WM_QUIT,0xff and PostQuitMessage(255).
std::vector<std::string> QuitWith(int code, const std::string& hex)
{
    return Join({"[post {NULL,WM_QUIT," + hex + ",0}]", Peeked("{NULL,WM_QUIT," + hex + ",0}"),
                 "PostQuitMessage(" + std::to_string(code) + ")"},
                Shutdown(true, static_cast<UINT>(code)));
}

// Each list starts with the line of the request itself, by which the test finds its place in the
// trace. A quit message is neither translated nor dispatched; it is posted again and the shutdown
// follows.
const End Ends[] = {
    {"Esc", PressEsc, 0,
     Join({"[post {hwnd1,WM_KEYDOWN,0x1b,0}]", Peeked("{hwnd1,WM_KEYDOWN,0x1b,0}"),
           "TranslateMessage({hwnd1,WM_KEYDOWN,0x1b,0})", "DispatchMessageA({hwnd1,WM_KEYDOWN,0x1b,0})",
           "wndproc(hwnd1,WM_KEYDOWN,0x1b,0)", "PostQuitMessage(0)", Peeked("{NULL,WM_QUIT,0,0}"),
           "PostQuitMessage(0)"},
          Shutdown(true, 0))},
    // The close button and Alt+F4: the window is gone before the shutdown.
    {"CloseRequest", [] { fake::Post(WM_CLOSE); }, 0,
     Join({"[post {hwnd1,WM_CLOSE,0,0}]", Peeked("{hwnd1,WM_CLOSE,0,0}"), "TranslateMessage({hwnd1,WM_CLOSE,0,0})",
           "DispatchMessageA({hwnd1,WM_CLOSE,0,0})", "wndproc(hwnd1,WM_CLOSE,0,0)",
           "DefWindowProcA(hwnd1,WM_CLOSE,0,0)", "DestroyWindow(hwnd1)", "wndproc(hwnd1,WM_DESTROY,0,0)",
           "PostQuitMessage(0)", Peeked("{NULL,WM_QUIT,0,0}"), "PostQuitMessage(0)"},
          Shutdown(false, 0))},
    {"QuitWithCode3", [] { fake::PostQuit(3); }, 3, QuitWith(3, "0x3")},
    {"QuitWithCode255", [] { fake::PostQuit(255); }, 255, QuitWith(255, "0xff")},
};

class NormalEnd : public HostTest, public ::testing::WithParamInterface<End> {};

TEST_P(NormalEnd, ShutsDownInOrderWithTheQuitCode)
{
    const End& end = GetParam();
    fake::AfterFrame(2, end.request);

    EXPECT_EQ(RunProgram(), end.exitCode);

    // Compared to the very end of the trace, so a call after ExitProcess would fail as well.
    EXPECT_THAT(TraceFrom(end.lastCalls.front()), ElementsAreArray(end.lastCalls));
    EXPECT_THAT(fake::MessageBoxes(), IsEmpty());
    EXPECT_EQ(fake::FramesDrawn(), 2);
    EXPECT_EQ(PrimarySurface, nullptr);
    EXPECT_EQ(DirectDrawObject, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachRequest, NormalEnd, ::testing::ValuesIn(Ends),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
