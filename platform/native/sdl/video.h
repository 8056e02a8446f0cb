// Opening SDL's video on a real display.
#pragma once

namespace native::sdl {

// requested: SDL_VIDEODRIVER, null where it is not set; compositorFit: a Wayland compositor
// answered, with what a toplevel needs. False where no driver opens on a display anybody can see.
bool OpenVideo(const char* requested, bool compositorFit);

} // namespace native::sdl
