// Scripted failures and events.
#include "fake_internal.h"

#include <map>
#include <utility>
#include <vector>

namespace fake {
namespace {

// Keyed by a step and by which call of it fails, counted from 1. That call number comes up only
// once before ResetScript, so the result is given once.
std::map<std::pair<Step, int>, HRESULT> Failures;
std::map<Step, int> StepCalls;
std::multimap<std::int64_t, std::function<void()>> PeekEvents;
std::multimap<std::int64_t, std::function<void()>> FrameEvents;
std::multimap<std::int64_t, std::function<void()>> ModeSetEvents;
std::int64_t ModeSets;

// Takes the events due out first: an action may script further ones.
void RunDue(std::multimap<std::int64_t, std::function<void()>>& events, std::int64_t key)
{
    // Events with an equal key run in the order they were scripted, since a multimap keeps
    // insertion order among equal keys.
    const auto [first, last] = events.equal_range(key);
    if (first == last) {
        return;
    }
    std::vector<std::function<void()>> due;
    for (auto event = first; event != last; ++event) {
        due.push_back(std::move(event->second));
    }
    events.erase(first, last);
    for (const auto& action : due) {
        action();
    }
}

} // namespace

namespace detail {

// Each call counts, failing or not: after Fail(Step::Lock, DDERR_GENERIC, 2) the first Lock gets
// DD_OK, the second DDERR_GENERIC and the third DD_OK.
HRESULT Scripted(Step step)
{
    const auto failure = Failures.find({step, ++StepCalls[step]});
    return failure != Failures.end() ? failure->second : DD_OK;
}

void RunPeekEvents(std::int64_t call) { RunDue(PeekEvents, call); }
void RunFrameEvents(std::int64_t frame) { RunDue(FrameEvents, frame); }
// The argument is not used; ModeSets is the count, so the first call runs the events keyed 1.
void RunModeSetEvents(std::int64_t) { RunDue(ModeSetEvents, ++ModeSets); }

void ResetScript()
{
    Failures.clear();
    StepCalls.clear();
    PeekEvents.clear();
    FrameEvents.clear();
    ModeSetEvents.clear();
    ModeSets = 0;
}

} // namespace detail

// A second Fail for the same step and call replaces the first, while events scripted for one key
// add up.
void Fail(Step step, HRESULT result, int call) { Failures[{step, call}] = result; }
void AtPeek(int call, std::function<void()> action) { PeekEvents.emplace(call, std::move(action)); }
void AfterFrame(int frame, std::function<void()> action) { FrameEvents.emplace(frame, std::move(action)); }
void AfterModeSet(int call, std::function<void()> action) { ModeSetEvents.emplace(call, std::move(action)); }

} // namespace fake
