// SDL's events, reported to the Win32 face.
#pragma once

#include <SDL.h>

namespace native::sdl {

void Report(const SDL_Event& event);

} // namespace native::sdl
