// What a signal that ends the program leaves behind: nothing of System V shared memory.
//
// The stand-in's own memory for the X server cannot outlive the program (x11/shared_image.cpp), but a
// library that makes a segment and marks it for removal a moment later (Mesa's software
// rasterizer, for the renderer route on X11) leaves it for good where the program ends in between.
// So an ending signal first marks for removal every segment this process made that is not marked
// yet, then ends the program as it would have without the handler: the same signal, the same exit
// status, a core where that signal makes one. Signals the program was started with ignored stay
// ignored; SIGKILL cannot be caught and is left to the libraries' own care.
#include "ending_signals.h"

#include <csignal>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace native {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// /proc/sysvipc/shm, a line per segment after a heading: key, shmid, perms (octal, with the kernel's
// mark for removal, 01000), size, cpid, and more. Read and parsed here with what a signal handler
// may call: no stdio, no allocation.
constexpr unsigned long MarkedForRemoval = 01000;

struct LineFields {
    unsigned long Values[5] = {};
    int Count = 0;
    bool InNumber = false;
};

void RemoveIfOurs(const LineFields& line, pid_t self)
{
    if (line.Count < 5 || static_cast<pid_t>(line.Values[4]) != self || (line.Values[2] & MarkedForRemoval) != 0) {
        return;
    }
    shmctl(static_cast<int>(line.Values[1]), IPC_RMID, nullptr);
}

void RemoveOwnSegments()
{
    const int fd = open("/proc/sysvipc/shm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const pid_t self = getpid();
    char buffer[4096];
    LineFields line;
    bool heading = true;
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!heading) {
                    RemoveIfOurs(line, self);
                }
                heading = false;
                line = LineFields{};
                continue;
            }
            if (heading) {
                continue;
            }
            const bool digit = c >= '0' && c <= '9';
            if (digit && !line.InNumber) {
                line.InNumber = true;
                ++line.Count;
            } else if (!digit) {
                line.InNumber = false;
            }
            // The perms field is octal, the others decimal; the key (field 0) is not needed.
            if (digit && line.Count >= 2 && line.Count <= 5) {
                const unsigned long base = line.Count == 3 ? 8 : 10;
                unsigned long& value = line.Values[line.Count - 1];
                value = value * base + static_cast<unsigned long>(c - '0');
            }
        }
    }
    close(fd);
}

void OnEndingSignal(int signal)
{
    RemoveOwnSegments();
    // The handler was reset as it ran: the signal, pending until the handler returns, now ends the
    // program as it always would have.
    raise(signal);
}

} // namespace

void RemoveSegmentsOnEndingSignals()
{
    for (const int signal : EndingSignals) {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction handler = {};
        handler.sa_handler = OnEndingSignal;
        sigfillset(&handler.sa_mask);
        handler.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(signal, &handler, nullptr);
    }
}

} // namespace native
