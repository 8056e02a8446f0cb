/*
 * Runs the program many times inside one test process by resetting its globals and turning its
 * exit into an exception. The fixture resets first, the test body scripts the fake and calls
 * RunProgram, and its checks then read what the fake recorded. Globals keep their last values
 * until the next reset, so a test can still inspect them after the run.
 */
#include "fresh_process.h"

#include <gmock/gmock.h>

#include <cstring>

#include "display.h"
#include "fake_platform.h"
#include "main_window.h"
#include "pacing.h"
#include "palette.h"
#include "renderer.h"
#include "tables.h"

namespace host_test {

void StartFreshProcess()
{
    fake::Reset();

    MainWindow = NULL;
    WindowClass.hInstance = NULL;
    WindowClass.hbrBackground = NULL;
    DirectDrawObject = NULL;
    PrimarySurface = NULL;
    // This is no template, so the branch is compiled at every depth and both palette variables
    // must be declared there too.
    if constexpr (BitsPerPixel == 8) {
        PrimaryPalette = NULL;
        std::memset(PaletteAroundPicture, 0, sizeof PaletteAroundPicture);
    }
    SurfaceDesc = {};
    ModeWidth = 0;
    ModeHeight = 0;
    FrameSurface = NULL;
    PictureArea = {};
    ModeTaken = false;
    Pacing = TimingTheBlank;
    TicksPerSecond = 0;
    RefreshTicks = 0;
    FramesTimed = 0;
    LastBlank = 0;
    TurnsOfARefresh = 0;
    NextFrameDue = 0;
    RefreshTimer = NULL;

    // A program that drew or installed its palette before building the tables would show it.
    std::memset(WaveA, 0, sizeof WaveA);
    std::memset(WaveB, 0, sizeof WaveB);
    std::memset(ColorRamp, 0, sizeof ColorRamp);
    std::memset(RowPixels, 0, sizeof RowPixels);
    PhaseA = 0;
    PhaseB = 0;
}

UINT RunProgram()
{
    // The exit unwinds to here as an exception; a failed step, for example, returns 1 with
    // MainWindow still set.
    try {
        WinMainCRTStartup();
    } catch (const fake::ProcessExit& exit) {
        return exit.Code;
    } catch (const fake::Runaway& runaway) {
        ADD_FAILURE() << "the program did not end; its last call was " << runaway.LastCall;
        return NoExit;
    }
    ADD_FAILURE() << "WinMainCRTStartup returned instead of ending the process";
    return NoExit;
}

void PressEsc() { fake::Post(WM_KEYDOWN, VK_ESCAPE); }

void PressEscAfterFrame(int frame) { fake::AfterFrame(frame, PressEsc); }

// A derived fixture with its own SetUp must call this one before it scripts the fake.
void HostTest::SetUp() { StartFreshProcess(); }

void HostTest::TearDown()
{
    EXPECT_THAT(fake::Violations(), ::testing::IsEmpty());
    EXPECT_TRUE(fake::MarginsIntact()) << "something was written between, above or below the surface's rows";
}

} // namespace host_test
