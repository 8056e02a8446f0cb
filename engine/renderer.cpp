#include "renderer.h"

#include <initializer_list>

#include "row_copy.h"
#include "tables.h"

std::int32_t PhaseA;
std::int32_t PhaseB;

CopyRowsRoutine CopyRows = CopyRows128;

CopyRowsRoutine CopyRowsOfWidth(int bits)
{
    switch (bits) {
    case 128:
        return CopyRows128;
#ifdef PLASMA_WIDE_MOVES
    // The compiler's check asks the processor and whether the system saves the wide registers.
    case 256:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? CopyRows256 : nullptr;
    case 512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? CopyRows512 : nullptr;
#endif
    default:
        return nullptr;
    }
}

void ChooseCopyRows()
{
    // The widest first: on the frame after a sleep the wider moves keep more of the table's lines
    // on their way at once.
    for (const int bits : {512, 256, 128}) {
        if (const CopyRowsRoutine routine = CopyRowsOfWidth(bits)) {
            CopyRows = routine;
            return;
        }
    }
}

void RenderFrame(FrameTarget target)
{
    // Unsigned arithmetic: the phases wrap in two's complement and only their low 8 bits are used.
    const std::uint32_t phaseA = static_cast<std::uint32_t>(PhaseA);
    const std::uint32_t phaseB = static_cast<std::uint32_t>(PhaseB);
    const std::uint32_t waveB = static_cast<std::uint32_t>(WaveB[phaseB & 255]);

    CopyRows(target, phaseA, waveB);

    PhaseA = static_cast<std::int32_t>(phaseA + static_cast<std::uint32_t>(PhaseStepA));
    PhaseB = static_cast<std::int32_t>(phaseB + static_cast<std::uint32_t>(PhaseStepB));
}
