// 16-byte moves: SSE2 on x86, SIMD on WebAssembly. The compiler turns each fixed-size memcpy into
// one load and one store.
#include <cstring>

#include "row_copy_walk.h"

void CopyRows128(FrameTarget target, const Pixel* const* rows)
{
    CopyRowsWith<16>(target, rows, [](unsigned char* to, const unsigned char* from) { std::memcpy(to, from, 16); });
}
