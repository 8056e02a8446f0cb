// Each test runs the program as a fresh process on the fake platform.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace host_test {

// What RunProgram returns when the program did not end through ExitProcess.
inline constexpr UINT NoExit = 0xDEADBEEF;

// The fake and every module-level variable of the program as a new process finds them.
void StartFreshProcess();
// Runs the program from its entry point until the process ends; its exit code.
UINT RunProgram();

void PressEsc();
void PressEscAfterFrame(int frame);

// Starts every test as a fresh process, and ends it with the checks that hold for any run: no
// call broke a contract of the platform, nothing was written around the screen's pixels.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace host_test
