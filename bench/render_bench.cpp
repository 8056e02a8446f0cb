// The renderer against the physical floor: a plain copy of the same number of frame bytes into
// the same screen memory. Built once per depth (plasma_bench8, plasma_bench32).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "renderer.h"
#include "tables.h"

namespace {

constexpr std::size_t FrameBytes = std::size_t(ScreenWidth) * ScreenHeight * sizeof(Pixel);
constexpr std::size_t EngineStaticBytes =
    sizeof WaveA + sizeof WaveB + sizeof ColorRamp + sizeof RowPixels + sizeof PhaseA + sizeof PhaseB;

const std::string Depth = std::to_string(BitsPerPixel);

// Screen memory shared by both benchmarks: one frame, rows back to back.
std::vector<unsigned char>& Screen()
{
    static std::vector<unsigned char> screen(FrameBytes);
    return screen;
}

void BuildTablesBench(benchmark::State& state)
{
    for (auto _ : state) {
        BuildTables();
        benchmark::ClobberMemory();
    }
    state.counters["engine_static_bytes"] = double(EngineStaticBytes);
}

void RenderFrameBench(benchmark::State& state)
{
    BuildTables();
    const FrameTarget target{Screen().data(), std::int32_t(ScreenWidth * sizeof(Pixel))};
    for (auto _ : state) {
        RenderFrame(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FrameBytes));
}

void FrameCopyBench(benchmark::State& state)
{
    BuildTables();
    std::vector<unsigned char> frame(FrameBytes);
    RenderFrame({frame.data(), std::int32_t(ScreenWidth * sizeof(Pixel))});
    for (auto _ : state) {
        std::memcpy(Screen().data(), frame.data(), FrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(FrameBytes));
}

const bool Registered = [] {
    benchmark::RegisterBenchmark(("BuildTables" + Depth).c_str(), BuildTablesBench)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("RenderFrame" + Depth).c_str(), RenderFrameBench)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("FrameCopy" + Depth).c_str(), FrameCopyBench)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
