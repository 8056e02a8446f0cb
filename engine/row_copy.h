#pragma once

#include "renderer.h"
#include "screen.h"

// A frame's rows copied from the table to the screen. rows[y] is where row y's pixels start in
// the table; the rows lie scattered over it, 200 short runs the processor's own prefetcher does
// not follow from one to the next, so every routine fetches the rows ahead while it copies one.
// That matters most on the frame the programs draw, the first after a sleep of a refresh, when
// the table has left the caches. The routines differ only in the width of their moves.
using CopyRowsRoutine = void (*)(FrameTarget target, const Pixel* const* rows);

// 16-byte moves, which every processor the programs run on has (SSE2, WebAssembly's SIMD).
void CopyRows128(FrameTarget target, const Pixel* const* rows);
// 32- and 64-byte moves (AVX2, AVX-512), built for x86-64 only.
void CopyRows256(FrameTarget target, const Pixel* const* rows);
void CopyRows512(FrameTarget target, const Pixel* const* rows);

// The routine for moves of the given width in bits (128, 256 or 512), or null where this build or
// this processor has none.
CopyRowsRoutine CopyRowsOfWidth(int bits);

// The routine RenderFrame uses: CopyRows128 until ChooseCopyRows (called by BuildTables) sets
// it to the widest this processor has. Written only there, and by tests that try each width.
extern CopyRowsRoutine CopyRows;
void ChooseCopyRows();
