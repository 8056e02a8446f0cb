// The stand-in's one pass from the screen's memory to the words the X server or the GPU reads:
// palette indexes at 8 bits, words as they are at 32, into memory of the frame's size; and the
// framebuffer route's scaling of the frame onto a large screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pixels/pixels.h"

namespace {

using namespace native;

struct Fixture {
    std::vector<std::uint8_t> Pixels;
    PALETTEENTRY Palette[PaletteSize] = {};
    std::uint8_t* Target = nullptr;

    explicit Fixture(int depth) : Pixels(std::size_t(ModeWidth) * ModeHeight * (depth / 8))
    {
        for (std::size_t i = 0; i < Pixels.size(); ++i) {
            Pixels[i] = std::uint8_t(i * 7 + i / 320);
        }
        for (int i = 0; i < PaletteSize; ++i) {
            Palette[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
        }
        // Page-aligned, as shared memory is.
        Target = static_cast<std::uint8_t*>(std::aligned_alloc(4096, std::size_t(ModeWidth) * ModeHeight * 4));
    }
    ~Fixture() { std::free(Target); }
};

// Between frames the program sleeps and others run: with range(1), the caches are filled with
// other memory before each pass, as they are in the running program.
struct Caches {
    std::vector<std::uint8_t> Other;

    explicit Caches(bool cold) : Other(cold ? 32u << 20 : 0) {}
    // Untimed.
    void Empty(benchmark::State& state)
    {
        if (Other.empty()) {
            return;
        }
        state.PauseTiming();
        for (std::size_t i = 0; i < Other.size(); i += 64) {
            Other[i] = std::uint8_t(Other[i] + 1);
        }
        benchmark::ClobberMemory();
        state.ResumeTiming();
    }
};

void Convert(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const bool cold = state.range(1) != 0;
    Fixture fixture(depth);
    const Frame frame = {fixture.Pixels.data(), LONG(ModeWidth * (depth / 8)), depth, fixture.Palette};
    Caches caches(cold);
    for (auto _ : state) {
        caches.Empty(state);
        CopyAsXrgb(frame, fixture.Target, ModeWidth * 4);
        benchmark::DoNotOptimize(fixture.Target[0]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ModeWidth * ModeHeight * 4);
}
BENCHMARK(Convert)->ArgNames({"bits", "cold"})->Args({8, 0})->Args({32, 0});
// Filling the caches takes far longer than a conversion: a fixed count keeps the run short.
BENCHMARK(Convert)->ArgNames({"bits", "cold"})->Args({8, 1})->Args({32, 1})->Iterations(200);

// The framebuffer route's scaling onto a 1600 x 1200 screen, blocks of 5 x 6: one widened row
// a source row, copied to the five below.
void Scale(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const bool cold = state.range(1) != 0;
    Fixture fixture(depth);
    const Frame frame = {fixture.Pixels.data(), LONG(ModeWidth * (depth / 8)), depth, fixture.Palette};
    constexpr int ScreenWidth = 1600;
    constexpr int ScreenHeight = 1200;
    std::vector<std::uint32_t> screen(std::size_t(ScreenWidth) * ScreenHeight);
    MapScaling(ScreenWidth, ScreenHeight);
    Caches caches(cold);
    for (auto _ : state) {
        caches.Empty(state);
        DrawScaled(frame, reinterpret_cast<std::uint8_t*>(screen.data()), ScreenWidth * 4, nullptr);
        benchmark::DoNotOptimize(screen[0]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ScreenWidth * ScreenHeight * 4);
}
BENCHMARK(Scale)->ArgNames({"bits", "cold"})->Args({8, 0})->Args({32, 0});
BENCHMARK(Scale)->ArgNames({"bits", "cold"})->Args({8, 1})->Args({32, 1})->Iterations(200);

} // namespace

BENCHMARK_MAIN();
