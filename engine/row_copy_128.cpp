// 16-byte moves: SSE2 on x86, SIMD on WebAssembly. The compiler turns each fixed-size memcpy into
// one load and one store.
#include <cstring>

#include "row_copy_walk.h"

void CopyRows128(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB)
{
    CopyRowsWith<16>(target, phaseA, waveB, [](unsigned char* to, const unsigned char* from) { std::memcpy(to, from, 16); });
}
