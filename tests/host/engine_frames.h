// The frames the engine itself draws, to compare the screen with.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace host_test {

using Frame = std::vector<std::uint8_t>;

// Frames first .. first + count - 1 (from 1) of a run, rows packed; the phases are left as found.
std::vector<Frame> EngineFrames(std::int64_t first, int count);
std::vector<Frame> EngineFrames(int count);

// Equal frames, or where the first difference lies.
::testing::AssertionResult SameFrames(const std::vector<Frame>& actual, const std::vector<Frame>& expected);

} // namespace host_test
