// Buffers on a surface of the stand-in's own over another client library's surface (SDL's), at the
// scale the compositor prefers for it.
//
// At a fractional scale SDL 2.26 sizes its surface by its own guess at the scale, from the output's
// mode and its logical size, and keeps its own viewport on it: right where the logical size is
// whole, a device row short where the compositor rounded it (1366 x 768 at 1.25 is 1093 x 614
// logical; SDL's buffer is 1366 x 767, stretched over 768 rows). A surface takes one viewport and
// one fractional-scale object, so the buffers go on a subsurface of our own, sized by the scale the
// compositor prefers for it, over one black buffer on the other surface.
#pragma once

#include "wayland/buffers.h"

#include <cstdint>

struct wl_compositor;
struct wl_subcompositor;
struct wl_subsurface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;

namespace native::wayland {

// The globals the pictures on another's surface need, bound on a queue of ours.
struct Globals {
    // Binds them on that connection and queue; false where there is no shared memory.
    bool Bind(const Link& connection);
    ~Globals();

    wl_shm* Shm = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_subcompositor* Subcompositor = nullptr;
    wp_fractional_scale_manager_v1* Manager = nullptr;
    wp_viewporter* Viewporter = nullptr;
};

class ScaledSubsurface {
public:
    // Over that surface, where the compositor has all it takes; false where it has not (then the
    // pictures go on the surface itself).
    bool Attach(const Globals& globals, wl_event_queue* queue, wl_surface* parent);
    ~ScaledSubsurface();

    // The parent gets a black buffer of the size it has in device pixels, so that it is shown, with
    // ours over it at its logical size; our buffers are as many device pixels as the preferred
    // scale gives (in width and height), or of the parent's size until the compositor has told one.
    bool Place(int& width, int& height, int logicalWidth, int logicalHeight);

    wl_surface* Surface = nullptr; // null where not attached

private:
    const Globals* Bound = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_surface* Parent = nullptr;
    wl_subsurface* Subsurface = nullptr;
    wp_fractional_scale_v1* Fractional = nullptr;
    wp_viewport* Viewport = nullptr;
    std::uint32_t Preferred = 0; // in 120ths; 0 until the compositor says
    int ViewportWidth = 0;       // the destination last set
    int ViewportHeight = 0;
    ShmBuffer Backdrop;
    int BackdropWidth = 0;
    int BackdropHeight = 0;
};

} // namespace native::wayland
