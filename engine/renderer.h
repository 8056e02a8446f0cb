#pragma once

#include <cstdint>

#include "screen.h"

// Locked screen memory: the first byte of the top row, and the signed distance in bytes from the
// start of one row to the start of the next (it may exceed a row, or be negative).
struct FrameTarget {
    void* TopRow;
    std::int32_t Pitch;
};

// Animation steps; only their low 8 bits matter. Advanced by every drawn frame.
extern std::int32_t PhaseA;
extern std::int32_t PhaseB;

// Writes the 320 x 200 pixels of the current frame into the target, touching nothing else in
// it, then advances the phases. Needs BuildTables first.
void RenderFrame(FrameTarget target);
