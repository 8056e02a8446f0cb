#include "sdl/message_box.h"

#include <SDL.h>

namespace native::sdl {

void ShowErrorBox(const char* caption, const char* text, SDL_Window* owner)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, owner);
}

} // namespace native::sdl
