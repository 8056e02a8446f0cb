/*
 * Holds what a test has planned: results for numbered calls of a step, and actions for numbered
 * peeks and frames. Fail, AtPeek and AfterFrame fill the maps, and the fake's entry points consult
 * them as their counts rise. Failures stay until ResetScript, while events are removed as they
 * run.
 */
#include "script.h"

#include <map>
#include <utility>
#include <vector>

namespace fake {
namespace {

std::map<std::pair<Step, int>, HRESULT> failures;
std::map<Step, int> stepCalls;
std::multimap<std::int64_t, std::function<void()>> peekEvents;
std::multimap<std::int64_t, std::function<void()>> frameEvents;

// Takes the events due out first: an action may script further ones.
void RunDue(std::multimap<std::int64_t, std::function<void()>>& events, std::int64_t key)
{
    const auto [first, last] = events.equal_range(key);
    if (first == last) {
        return;
    }
    std::vector<std::function<void()>> due;
    for (auto event = first; event != last; ++event) {
        due.push_back(std::move(event->second));
    }
    // Erased before any action runs, so an event that an action adds under the same key stays in
    // the map.
    events.erase(first, last);
    for (const auto& action : due) {
        action();
    }
}

} // namespace

namespace detail {

HRESULT Scripted(Step step)
{
    // Counts from 1: Fail(Step::Lock, result, 2) makes the second Lock since the reset return
    // result, and the third is DD_OK again.
    const auto failure = failures.find({step, ++stepCalls[step]});
    return failure != failures.end() ? failure->second : DD_OK;
}

void RunPeekEvents(std::int64_t call) { RunDue(peekEvents, call); }
void RunFrameEvents(std::int64_t frame) { RunDue(frameEvents, frame); }

void ResetScript()
{
    failures.clear();
    stepCalls.clear();
    peekEvents.clear();
    frameEvents.clear();
}

} // namespace detail

void Fail(Step step, HRESULT result, int call) { failures[{step, call}] = result; }
void AtPeek(int call, std::function<void()> action) { peekEvents.emplace(call, std::move(action)); }
void AfterFrame(int frame, std::function<void()> action) { frameEvents.emplace(frame, std::move(action)); }

} // namespace fake
