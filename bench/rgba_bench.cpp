// The web page's byte-order conversion of one 32-bit frame (0x00RRGGBB words to R, G, B, 255),
// natively, as the figure that the browser's is measured against (bench/web_bench.mjs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rgba.h"
#include "screen.h"

namespace {

void ToRgbaBench(benchmark::State& state)
{
    std::vector<std::uint32_t> frame(std::size_t(ScreenWidth) * ScreenHeight, 0x00336699u);
    for (auto _ : state) {
        ToRgba(frame.data(), frame.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(frame.size() * sizeof frame[0]));
}

} // namespace

BENCHMARK(ToRgbaBench)->Name("ToRgba32")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
