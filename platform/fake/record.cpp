/*
 * Keeps the trace of calls, the list of violations and the count of calls made. An entry point
 * asks Call first, which counts and says whether a line is worth building; Record then stores it.
 * Violations are kept even while recording is off. The budget is 0 until ResetRecord or
 * SetCallBudget sets it, so one of them must run before the first counted call.
 */
#include "record.h"

#include <cstdint>
#include <vector>

#include "fake_platform.h"

namespace fake {
namespace {

constexpr std::int64_t DefaultCallBudget = 100000;

bool recording;
std::int64_t calls;
std::int64_t callBudget;
std::vector<std::string> trace;
std::vector<std::string> violations;

} // namespace

namespace detail {

bool Call(const char* function)
{
    // The call that reaches the budget still passes: with 100000, call 100001 throws.
    if (++calls > callBudget) {
        throw Runaway{function};
    }
    return recording;
}

bool Recording() { return recording; }

void Record(std::string line)
{
    if (recording) {
        trace.push_back(std::move(line));
    }
}

void Marker(const std::string& event) { Record("[" + event + "]"); }

void Violation(std::string what) { violations.push_back(std::move(what)); }

ULONG Released(const std::string& name, ULONG& references)
{
    if (Call("Release")) {
        Record(name + "->Release()");
    }
    // references is unsigned, so counting down from 0 would wrap to a huge value.
    if (references == 0) {
        Violation(name + " released once more than it was held");
        return 0;
    }
    return --references;
}

void ResetRecord()
{
    recording = true;
    calls = 0;
    callBudget = DefaultCallBudget;
    trace.clear();
    violations.clear();
}

} // namespace detail

void SetRecording(bool on) { recording = on; }
void SetCallBudget(std::int64_t budget) { callBudget = budget; }
const std::vector<std::string>& Trace() { return trace; }
void ClearTrace() { trace.clear(); }
const std::vector<std::string>& Violations() { return violations; }

} // namespace fake
