/*
 * Draws reference frames directly with the renderer, and compares two lists of frames byte by
 * byte. EngineFrames works on the renderer's global phases, which RenderFrame advances, so it
 * saves them first and puts them back at the end; the tables stay built.
 */
#include "engine_frames.h"

#include "renderer.h"
#include "screen.h"
#include "tables.h"

namespace host_test {

std::vector<Frame> EngineFrames(std::int64_t first, int count)
{
    const std::int32_t savedA = PhaseA;
    const std::int32_t savedB = PhaseB;
    BuildTables();
    // Frames count from 1 here but from 0 in SeekFrame, so frame 1 is drawn from step 0.
    SeekFrame(first - 1);
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        Frame& frame = frames.emplace_back(std::size_t{ScreenWidth} * ScreenHeight * sizeof(Pixel));
        RenderFrame({frame.data(), static_cast<std::int32_t>(ScreenWidth * sizeof(Pixel))});
    }
    PhaseA = savedA;
    PhaseB = savedB;
    return frames;
}

std::vector<Frame> EngineFrames(int count) { return EngineFrames(1, count); }

::testing::AssertionResult SameFrames(const std::vector<Frame>& actual, const std::vector<Frame>& expected)
{
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " frames where " << expected.size() << " were due";
    }
    for (std::size_t f = 0; f < actual.size(); ++f) {
        if (actual[f].size() != expected[f].size()) {
            return ::testing::AssertionFailure()
                   << "frame " << f + 1 << " has " << actual[f].size() << " bytes, not " << expected[f].size();
        }
        for (std::size_t i = 0; i < actual[f].size(); ++i) {
            if (actual[f][i] != expected[f][i]) {
                // Rows are packed: with 320 pixels of 4 bytes a row takes 1280 bytes, and i = 1290
                // is reported as row 1, byte 10.
                const std::size_t row = std::size_t{ScreenWidth} * sizeof(Pixel);
                return ::testing::AssertionFailure()
                       << "frame " << f + 1 << " differs first at row " << i / row << ", byte " << i % row << ": "
                       << int{actual[f][i]} << " where the engine drew " << int{expected[f][i]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace host_test
