// What a frame costs at 60 frames a second before the programs' own code runs: the floor under
// display_fps.sh's "CPU a frame focused". Each iteration sleeps until the next refresh (1/60 s)
// and then does one frame's share of the programs' work:
//   PacedSleep     nothing: the price of being woken 60 times a second;
//   PacedExchange  reads the answer to the last frame's request and sends the next, over a Unix
//                  socket to a peer process that answers at once: what the X RENDER route says
//                  to the X server each frame (76 bytes out, 32 back);
//   PacedRender    RenderFrame into screen-sized memory;
//   PacedCopy      a plain copy of a frame's bytes into the same memory: the renderer's floor
//                  on caches the sleep has emptied, as FrameCopy is plasma_bench's on warm ones;
//   PacedFrame     the exchange and the frame together.
// The wake-up is in every case; RenderFrame's own cost after a sleep is PacedRender - PacedSleep,
// the floor's PacedCopy - PacedSleep. The work_us counter is the same cost timed on its own, by
// the clock around the frame's work: on a busy machine the wake-up's cost drifts between cases
// by more than a frame's copy, and the difference of two cases with it.
// The CPU column is the thread's CPU time an iteration, kernel time included, which is what the
// kernel's scheduler statistics give display_fps.sh. Built once per depth (plasma_paced_bench8,
// plasma_paced_bench32); a run takes 5 s a case.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "renderer.h"
#include "tables.h"

namespace {

constexpr std::int64_t PeriodNs = 1'000'000'000 / 60;
constexpr int Frames = 300;
constexpr std::size_t RequestBytes = 76; // a shared-memory put and a scaled composite
constexpr std::size_t AnswerBytes = 32;  // the put's completion event

const std::string Depth = std::to_string(BitsPerPixel);

std::int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps until the next refresh, as the programs' pacing does: refreshes fall at whole periods
// from the first, and one already missed is gone.
class Refreshes {
public:
    void Wait()
    {
        const std::int64_t now = NowNs();
        if (anchor_ < 0) {
            anchor_ = now;
        }
        const std::int64_t next = anchor_ + ((now - anchor_) / PeriodNs + 1) * PeriodNs;
        const timespec deadline{time_t(next / 1'000'000'000), long(next % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
        }
    }

private:
    std::int64_t anchor_ = -1;
};

// A peer process that answers every request at once, standing in for the display server.
class Peer {
public:
    Peer()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            char request[RequestBytes];
            const char answer[AnswerBytes] = {};
            while (read(ends[1], request, sizeof request) > 0 && write(ends[1], answer, sizeof answer) > 0) {
            }
            _exit(0);
        }
        close(ends[1]);
        socket_ = pid_ > 0 ? ends[0] : -1;
        if (pid_ < 0) {
            close(ends[0]);
        }
    }
    ~Peer()
    {
        if (socket_ >= 0) {
            close(socket_); // the peer reads the end and leaves
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return socket_ >= 0; }

    // One frame's exchange: the answer to the last request, then the next request.
    bool Exchange()
    {
        char answer[AnswerBytes];
        if (sent_ && recv(socket_, answer, sizeof answer, MSG_WAITALL) != AnswerBytes) {
            return false;
        }
        const char request[RequestBytes] = {};
        sent_ = write(socket_, request, sizeof request) == RequestBytes;
        return sent_;
    }

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    bool sent_ = false;
};

constexpr std::size_t FrameBytes = std::size_t(ScreenWidth) * ScreenHeight * sizeof(Pixel);

// Screen-sized memory, rows back to back, as the X RENDER route's shared image has it.
FrameTarget Screen()
{
    static std::vector<unsigned char> screen(FrameBytes);
    return {screen.data(), std::int32_t(ScreenWidth * sizeof(Pixel))};
}

enum class Work { None, Render, Copy };

void Paced(benchmark::State& state, bool exchange, Work work)
{
    BuildTables();
    std::vector<unsigned char> frame(FrameBytes);
    RenderFrame({frame.data(), std::int32_t(ScreenWidth * sizeof(Pixel))});
    Peer peer;
    if (exchange && !peer.Ready()) {
        state.SkipWithError("no peer process");
        return;
    }
    Refreshes refreshes;
    const FrameTarget target = Screen();
    std::int64_t workNs = 0;
    for (auto _ : state) {
        refreshes.Wait();
        if (exchange && !peer.Exchange()) {
            state.SkipWithError("the peer stopped answering");
            return;
        }
        const std::int64_t start = NowNs();
        if (work == Work::Render) {
            RenderFrame(target);
        } else if (work == Work::Copy) {
            std::memcpy(target.TopRow, frame.data(), FrameBytes);
        }
        benchmark::ClobberMemory();
        workNs += NowNs() - start;
    }
    state.counters["work_us"] = benchmark::Counter(double(workNs) / 1e3, benchmark::Counter::kAvgIterations);
}

const bool Registered = [] {
    const struct {
        const char* name;
        bool exchange;
        Work work;
    } cases[] = {
        {"PacedSleep", false, Work::None},
        {"PacedExchange", true, Work::None},
        {"PacedRender", false, Work::Render},
        {"PacedCopy", false, Work::Copy},
        {"PacedFrame", true, Work::Render},
    };
    for (const auto& c : cases) {
        const bool exchange = c.exchange;
        const Work work = c.work;
        benchmark::RegisterBenchmark((c.name + Depth).c_str(),
                                     [=](benchmark::State& state) { Paced(state, exchange, work); })
            ->Iterations(Frames)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
