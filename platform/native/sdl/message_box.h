// SDL's message box, which shows itself where it can: over SDL's video, and without it on an X
// display (and through a helper on Wayland); where it cannot, it fails at once.
#pragma once

struct SDL_Window;

namespace native::sdl {

// owner: the window the box belongs to, null for none.
void ShowErrorBox(const char* caption, const char* text, SDL_Window* owner = nullptr);

} // namespace native::sdl
