// 64-byte moves, a cache line each, for x86-64 processors with AVX-512; this file alone is built
// for them.
#include <immintrin.h>

#include "row_copy_walk.h"

void CopyRows512(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB)
{
    CopyRowsWith<64>(target, phaseA, waveB, [](unsigned char* to, const unsigned char* from) {
        _mm512_storeu_si512(to, _mm512_loadu_si512(from));
    });
}
