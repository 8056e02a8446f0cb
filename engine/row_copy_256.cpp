// 32-byte moves, for x86-64 processors with AVX2; this file alone is built for them.
#include <immintrin.h>

#include "row_copy_walk.h"

void CopyRows256(FrameTarget target, std::uint32_t phaseA, std::uint32_t waveB)
{
    CopyRowsWith<32>(target, phaseA, waveB, [](unsigned char* to, const unsigned char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    });
}
