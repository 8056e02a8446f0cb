// The stand-in's own Wayland client as a back end. SDL 2.26's Wayland driver loads EGL and GL for
// every window it makes (with a software rasterizer some 44 MB of LLVM and a tenth of a second),
// though the framebuffer route never draws with them; where the renderer route will not be tried,
// the stand-in is the compositor's client itself: one connection (client.cpp), one full-screen
// xdg-shell toplevel (toplevel.cpp) shown through buffers in shared memory (framebuffer.cpp), its
// keys and focus read by the seat (seat.cpp).
#pragma once

#include "backend.h"

#include <memory>

namespace native::wayland {

// Connected to the compositor that WAYLAND_SOCKET or WAYLAND_DISPLAY names, which offers what a
// toplevel in shared memory needs; null, with nothing left behind, where there is none.
std::unique_ptr<BackEnd> ConnectOwnClient();

} // namespace native::wayland
