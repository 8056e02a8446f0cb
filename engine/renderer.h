#pragma once

#include <cstdint>

#include "screen.h"

// Locked screen memory: the first byte of the top row, and the signed distance in bytes from the
// start of one row to the start of the next (it may exceed a row, or be negative).
struct FrameTarget {
    void* TopRow;
    std::int32_t Pitch;
};

// Animation steps; only their low 8 bits matter. Both start at 0, and every drawn frame moves
// them on by PhaseStepA and PhaseStepB.
extern std::int32_t PhaseA;
extern std::int32_t PhaseB;
inline constexpr std::int32_t PhaseStepA = -2;
inline constexpr std::int32_t PhaseStepB = -1;

// The phases frame k is drawn with, k counted from 0 (the first frame of a run): those after k
// frames, wrapped as the phases wrap. The picture repeats after 256 frames.
struct FramePhases {
    std::int32_t A;
    std::int32_t B;
};
constexpr FramePhases PhasesOfFrame(std::int64_t k)
{
    return {static_cast<std::int32_t>(k * PhaseStepA), static_cast<std::int32_t>(k * PhaseStepB)};
}
// Sets the phases so that the next RenderFrame draws frame k.
inline void SeekFrame(std::int64_t k)
{
    const FramePhases phases = PhasesOfFrame(k);
    PhaseA = phases.A;
    PhaseB = phases.B;
}

// Writes the 320 x 200 pixels of the current frame into the target, touching nothing else in
// it, then advances the phases. Needs BuildTables first.
void RenderFrame(FrameTarget target);
