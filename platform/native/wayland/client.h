// The stand-in's own Wayland client: one connection, the compositor's globals and outputs, and
// the one poll of a connection. Also the poll through which the framebuffer on SDL's Wayland
// window reads SDL's connection, on a queue of its own.
#pragma once

#include "clock.h"
#include "wayland/fractional_scale.h"
#include "wayland/seat.h"

#include <cstdint>

struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct xdg_wm_base;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;

namespace native::wayland {

class Toplevel;

// What a compositor says of sizes is checked before it is used: no output has more device pixels
// to a side than this (16K), or a scale above this.
constexpr int LargestSide = 16384;
constexpr int LargestScale = 16;

constexpr int Bounded(std::int32_t value, int most) { return value < 0 ? 0 : value > most ? most : value; }

// A connection, and the queue that one part of the stand-in dispatches there.
struct Link {
    wl_display* Display = nullptr;
    wl_event_queue* Queue = nullptr; // null: the connection's default queue

    // The connection failed: ends the process, saying why as the connection tells it.
    [[noreturn]] void Lost() const;
    // Runs the listeners of what has been read for the queue, reading nothing; true where any ran.
    bool Dispatch() const;
    // The one poll of the connection: what has come by the deadline (at once where something is
    // there already) read and dispatched for the queue; true where anything was. What is read for
    // other queues waits there.
    bool ReadOnce(std::int64_t deadlineNs) const;
    // Reads until done() or the deadline; true where done() came.
    template <typename Done>
    bool ReadUntil(std::int64_t deadlineNs, Done done) const
    {
        while (!done()) {
            if (NowNs() >= deadlineNs) {
                return false;
            }
            ReadOnce(deadlineNs);
        }
        return true;
    }
};

struct Output {
    wl_output* Handle = nullptr;
    std::uint32_t Name = 0;
    int Scale = 1;
    int RefreshMhz = 0;   // of the current mode
    int ModeWidth = 0;    // of the current mode, device pixels as the output shows them (transformed)
    int ModeHeight = 0;
    bool Turned = false;  // its transform turns it a quarter: the mode's width is its height
    bool Entered = false; // the toplevel is on it
};

// The connection and what the compositor offers on it.
class Client {
public:
    // Connects and learns the compositor's globals; false where no compositor can be reached or it
    // lacks what a toplevel in shared memory needs.
    bool Open();
    ~Client();

    // The scale of the outputs the toplevel is on, or before it is on any, of all outputs: the
    // largest, so that no output enlarges the buffer.
    int OutputScale() const;
    // The most device pixels the toplevel can have: the modes of the outputs it is on, or before it
    // is on any, the largest of all outputs. A full-screen toplevel has its output's, whatever
    // rounding of a logical size by a fractional scale makes of them.
    Point OutputBounds() const;
    // The refresh rate of the output the toplevel is on, 0 where the compositor does not tell.
    int RefreshRate() const;
    // While the program waits on the compositor (the toplevel's first size): asks it every so often
    // whether it still answers (a sync), and where it has left the last asking unanswered too long,
    // ends the program, saying so. AskingDue: when it is to be asked next, or to have answered.
    void CheckAnswering();
    std::int64_t AskingDue() const;

    static constexpr int MostOutputs = 8;
    Link Connection;
    wl_registry* Registry = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    xdg_wm_base* WmBase = nullptr;
    wp_fractional_scale_manager_v1* FractionalScales = nullptr; // null where not offered
    wp_viewporter* Viewporter = nullptr;
    Output Outputs[MostOutputs];
    Seat TheSeat;
    Toplevel* Window = nullptr; // the one toplevel, while it exists

private:
    wl_callback* Asked = nullptr; // the sync last sent to hear that the compositor answers
    std::int64_t AskedNs = 0;     // when it was sent, or last answered
};

} // namespace native::wayland
