#pragma once

#include <cstdint>

#include "renderer.h"
#include "screen.h"

// A frame's 200 rows copied from the table to the screen, for the phases phaseA and waveB =
// WaveB[PhaseB & 255]. The rows lie scattered over the table, short runs the processor's own
// prefetcher does not follow from one to the next, so every routine fetches the rows ahead while
// it copies one. That matters most on the frame the programs draw, the first after a sleep of a
// refresh, when the table has left the caches. The routines differ only in the width of their
// moves.
using CopyRowsRoutine = void (*)(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB);

// 16-byte moves, which every processor the programs run on has (SSE2, WebAssembly's SIMD).
void CopyRows128(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB);
// 32- and 64-byte moves (AVX2, AVX-512), built for x86-64 only.
void CopyRows256(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB);
void CopyRows512(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB);

// The routine for moves of the given width in bits (128, 256 or 512), or null where this build or
// this processor has none.
CopyRowsRoutine CopyRowsOfWidth(int bits);

// The routine RenderFrame uses: CopyRows128 until ChooseCopyRows (called by BuildTables) sets
// it to the widest this processor has. Written only there, and by tests that try each width.
extern CopyRowsRoutine CopyRows;
void ChooseCopyRows();
