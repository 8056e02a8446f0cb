// Every tested step that fails: one box owned by the window, then the end of the process with
// exit code 1, with nothing restored or released.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "fresh_process.h"
#include "main_window.h"
#include "screen.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using fake::Step;

struct Failure {
    const char* name;
    Step step;
    HRESULT result;
    int call;      // which call of the step fails
    int lostFirst; // how often the surface is lost before the first frame
    const char* message;
    std::string failingCall; // as the trace shows it
    bool inShutdown = false; // after the quit message, which is then pending again
    std::vector<fake::DisplayMode> modes = {}; // the display's, where not the fake's usual ones
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

// A success code other than DD_OK fails a step as well.
constexpr HRESULT OtherSuccess = 1;

std::vector<Failure> FailuresOfThisDepth()
{
    const std::string bits = std::to_string(BitsPerPixel);
    const std::string size = std::to_string(sizeof(DDSURFACEDESC));
    // clang-format off
    std::vector<Failure> failures = {
        {"DirectDrawCreate", Step::DirectDrawCreate, DDERR_GENERIC, 1, 0, "Couldn't init DirectDraw",
         "DirectDrawCreate(NULL,out,NULL)"},
        {"SetCooperativeLevel", Step::SetCooperativeLevel, DDERR_INVALIDPARAMS, 1, 0,
         "Couldn't set DirectDraw cooperative level", "ddraw->SetCooperativeLevel(hwnd1,0x11)"},
        // No 320 x 200, and the smallest larger mode listed refused.
        {"SetDisplayMode", Step::SetDisplayMode, DDERR_INVALIDMODE, 2, 0, "Couldn't set display mode",
         "ddraw->SetDisplayMode(640,400," + bits + ")", false, {{800, 600, 8}, {800, 600, 32}, {640, 400, 8},
                                                                {640, 400, 32}}},
        // 320 x 200 is not there, and neither is any larger mode at this depth.
        {"NoModeAtThisDepth", Step::SetDisplayMode, DDERR_INVALIDMODE, 1, 0, "Couldn't set display mode",
         "ddraw->EnumDisplayModes(0,NULL,NULL,callback)", false, {{640, 480, 16}, {320, 200, 16}, {256, 256, 8},
                                                                  {256, 256, 32}}},
        {"FrameSurfaceOfALargerMode", Step::CreateSurface, DDERR_GENERIC, 2, 0, "Couldn't create primary surface",
         "ddraw->CreateSurface({dwSize=" + size + ",dwFlags=0x7,dwCaps=0x40},out,NULL)", false,
         {{640, 480, 8}, {640, 480, 32}}},
        {"CreateSurface", Step::CreateSurface, OtherSuccess, 1, 0, "Couldn't create primary surface",
         "ddraw->CreateSurface({dwSize=" + size + ",dwFlags=0x1,dwCaps=0x200},out,NULL)"},
        {"FirstLock", Step::Lock, DDERR_GENERIC, 1, 0, "Couldn't lock surface", LockCall},
        {"LockOfTheThirdFrame", Step::Lock, OtherSuccess, 3, 0, "Couldn't lock surface", LockCall},
        {"LockAfterARestore", Step::Lock, DDERR_INVALIDPARAMS, 2, 1, "Couldn't lock surface", LockCall},
        {"RestoreDisplayMode", Step::RestoreDisplayMode, DDERR_GENERIC, 1, 0, "Couldn't restore displaymode",
         "ddraw->RestoreDisplayMode()", true},
        {"DestroyWindowOfAnExistingWindow", Step::DestroyWindow, DDERR_GENERIC, 1, 0, "Couldn't destroy window",
         "DestroyWindow(hwnd1)", true},
    };
    if (BitsPerPixel == 8) {
        failures.insert(failures.end(), {
            {"CreatePalette", Step::CreatePalette, DDERR_GENERIC, 1, 0, "Couldn't create palette",
             "ddraw->CreatePalette(0x44,entries,out,NULL)"},
            {"SetPalette", Step::SetPalette, DDERR_GENERIC, 1, 0, "Couldn't set palette",
             "surface->SetPalette(palette)"},
        });
    }
    // clang-format on
    return failures;
}

class FatalFailure : public HostTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FatalFailure, ShowsOneBoxAndEndsWithCodeOne)
{
    const Failure& failure = GetParam();
    fake::Fail(failure.step, failure.result, failure.call);
    if (!failure.modes.empty()) {
        fake::ListModes(failure.modes);
    }
    if (failure.lostFirst > 0) {
        fake::AtPeek(1, [losses = failure.lostFirst] { fake::LoseSurface(losses); });
    }
    // Reaches the shutdown for the failures that lie there.
    PressEscAfterFrame(3);

    EXPECT_EQ(RunProgram(), 1u);

    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const fake::MessageBoxCall& box = fake::MessageBoxes().front();
    EXPECT_NE(MainWindow, nullptr);
    EXPECT_EQ(box.Owner, MainWindow);
    EXPECT_EQ(box.Text, failure.message);
    EXPECT_EQ(box.Caption, "Velmora");
    EXPECT_EQ(box.Type, static_cast<UINT>(MB_OK));
    // In the shutdown the box closes at once, as on Windows, and the program still ends with 1.
    EXPECT_EQ(box.EndedByQuit, failure.inShutdown);
    EXPECT_THAT(TraceTail(3), ElementsAre(failure.failingCall,
                                          "MessageBoxA(hwnd1,\"" + std::string(failure.message) + "\",\"Velmora\",0)",
                                          "ExitProcess(1)"));
    EXPECT_THAT(fake::Trace(), Not(Contains(HasSubstr("Release()"))));
}

INSTANTIATE_TEST_SUITE_P(EachTestedStep, FatalFailure, ::testing::ValuesIn(FailuresOfThisDepth()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_test
