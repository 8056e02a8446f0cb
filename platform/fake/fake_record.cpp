// The trace, the violations and the call budget, shared by every part of the fake.
#include <cstdint>
#include <vector>

#include "fake_internal.h"

namespace fake {
namespace {

// Keeps the trace, the violations and the count of calls that the rest of the fake reports to.
// Call counts first and says whether a line is worth building, Record then stores it, and
// Violation stores its text even with recording off.
constexpr std::int64_t DefaultCallBudget = 100000;

bool RecordingOn;
std::int64_t Calls;
// Zero until ResetRecord has run, so a call made before the first Reset throws at once.
std::int64_t CallBudget;
std::vector<std::string> TraceLines;
std::vector<std::string> ViolationLines;

} // namespace

namespace detail {

bool Call(const char* function)
{
    // With a budget of 100000 the call numbered 100001 throws, before it is recorded or does any
    // work.
    if (++Calls > CallBudget) {
        throw Runaway{function};
    }
    return RecordingOn;
}

bool Recording() { return RecordingOn; }

void Record(std::string line)
{
    if (RecordingOn) {
        TraceLines.push_back(std::move(line));
    }
}

void Marker(const std::string& event) { Record("[" + event + "]"); }

void Violation(std::string what) { ViolationLines.push_back(std::move(what)); }

ULONG Released(const std::string& name, ULONG& references)
{
    if (Call("Release")) {
        Record(name + "->Release()");
    }
    // The count is unsigned: going below zero would wrap to a huge value and make the object look
    // held again.
    if (references == 0) {
        Violation(name + " released once more than it was held");
        return 0;
    }
    return --references;
}

void ResetRecord()
{
    RecordingOn = true;
    Calls = 0;
    CallBudget = DefaultCallBudget;
    TraceLines.clear();
    ViolationLines.clear();
}

} // namespace detail

void SetRecording(bool on) { RecordingOn = on; }
void SetCallBudget(std::int64_t budget) { CallBudget = budget; }
const std::vector<std::string>& Trace() { return TraceLines; }
void ClearTrace() { TraceLines.clear(); }
const std::vector<std::string>& Violations() { return ViolationLines; }

} // namespace fake
