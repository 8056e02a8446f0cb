// Buffers in shared memory for a Wayland surface: two of the window's size in device pixels (three
// where the compositor holds both), handed to the compositor in turn, each picture with a frame
// callback that says when the compositor wants the next one. Their events come to a queue of their own, so that whoever
// dispatches the connection's default queue (the own client's pump, or SDL's) never runs them.
#pragma once

#include "wayland/client.h"

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_callback;
struct wl_shm;
struct wl_surface;

namespace native::wayland {

struct ShmBuffer {
    wl_buffer* Handle = nullptr;
    void* Memory = nullptr;
    std::size_t Bytes = 0;
    bool Busy = false; // with the compositor, not to be written
    bool Black = true; // as the kernel gave it: every word zero, black in the buffers' format
};

// A buffer of that size in 0x00RRGGBB words, black; written: the program draws into it (else only
// the compositor reads it, and it is left unmapped). Its release comes to the queue. A buffer that
// cannot be made ends the program, saying why.
void MakeBuffer(ShmBuffer& buffer, wl_shm* shm, wl_event_queue* queue, int width, int height, bool written = true);
void FreeBuffer(ShmBuffer& buffer);

class Buffers {
public:
    // On that connection, its events on a queue of their own; shm: the compositor's shared memory,
    // to be set before the first Lock where it is bound on that queue.
    explicit Buffers(wl_display* display, wl_shm* shm = nullptr);
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;
    ~Buffers();

    // Memory of that size for the next picture, rows pitch bytes apart; black: it is black
    // throughout. Null where there is none to draw on now.
    std::uint8_t* Lock(int width, int height, int& pitch, bool& black);
    // Hands the memory last locked to the compositor on the surface, asking to hear when it wants
    // the next picture; black: it was left black throughout.
    void Show(wl_surface* surface, bool black);
    // Whether the compositor has been asked for its word on the last picture and has not given it
    // (what has been read for the queue dispatched first).
    bool AwaitsFrame();
    void ForgetFrame();

    const Link Connection;
    wl_shm* Shm;

private:
    static constexpr int Count = 2;
    static constexpr int Most = 3;
    void FreeAll();
    ShmBuffer* Unused();

    ShmBuffer Pool[Most];
    int Made = 0; // Pool[0] to Pool[Made - 1] are of the size below
    int Width = 0; // of the buffers, in device pixels
    int Height = 0;
    ShmBuffer* Drawing = nullptr;
    wl_callback* Frame = nullptr; // asked with the last picture: the compositor wants the next one
};

} // namespace native::wayland
