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
    return {trace.end() - static_cast<std::ptrdiff_t>(std::min(count, trace.size())), trace.end()};
}

} // namespace host_test
