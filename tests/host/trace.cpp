/*
 * Cuts the fake's recorded lines into stretches that a test can compare whole. The results are
 * copies, so they stay valid when the trace grows or is cleared. A first line that is not found
 * gives an empty stretch, which then fails the comparison.
 */
#include "trace.h"

#include <algorithm>

#include "fake_platform.h"

namespace host_test {

std::vector<std::string> TraceFrom(const std::string& first)
{
    const std::vector<std::string>& trace = fake::Trace();
    return {std::find(trace.begin(), trace.end(), first), trace.end()};
}

std::vector<std::string> Until(const std::vector<std::string>& lines, const std::string& last)
{
    const auto found = std::find(lines.begin(), lines.end(), last);
    return {lines.begin(), found == lines.end() ? found : found + 1};
}

std::vector<std::string> TraceTail(std::size_t count)
{
    const std::vector<std::string>& trace = fake::Trace();
    // The count is capped at the trace's size, as stepping back past the beginning would be
    // undefined.
    return {trace.end() - static_cast<std::ptrdiff_t>(std::min(count, trace.size())), trace.end()};
}

std::vector<std::string> FrameLines(int frame)
{
    const std::vector<std::string>& trace = fake::Trace();
    // The first frame begins at the first look at the queue.
    auto first = std::find_if(trace.begin(), trace.end(),
                              [](const std::string& line) { return line.rfind("PeekMessageA(", 0) == 0; });
    // Steps past one unlock for each earlier frame: for frame 3, past two. A frame never reached
    // gives no lines.
    for (int unlocked = 1; unlocked < frame; ++unlocked) {
        first = std::find(first, trace.end(), UnlockCall);
        if (first == trace.end()) {
            return {};
        }
        ++first;
    }
    const auto last = std::find(first, trace.end(), UnlockCall);
    return {first, last == trace.end() ? last : last + 1};
}

std::ptrdiff_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

} // namespace host_test
