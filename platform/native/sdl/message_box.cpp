#include "sdl/message_box.h"

#include "x11/box_colours.h"

#include <SDL.h>

namespace native::sdl {

void ShowErrorBox(const char* caption, const char* text, SDL_Window* owner)
{
    SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1,
                                "OK"};
    // Black on white in the screen's own colours where SDL's would not show as colours. The box
    // takes a colour's word, r << 16 | g << 8 | b, as the pixel value itself.
    SDL_MessageBoxColorScheme colours;
    unsigned long black = 0;
    unsigned long white = 0;
    const bool plain = x11::PlainBoxColours(black, white);
    if (plain) {
        auto asColour = [](unsigned long pixel) {
            return SDL_MessageBoxColor{static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                                       static_cast<Uint8>(pixel)};
        };
        colours.colors[SDL_MESSAGEBOX_COLOR_BACKGROUND] = asColour(white);
        colours.colors[SDL_MESSAGEBOX_COLOR_TEXT] = asColour(black);
        colours.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BORDER] = asColour(black);
        colours.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND] = asColour(white);
        colours.colors[SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED] = asColour(black);
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, owner, caption, text, 1, &ok, plain ? &colours : nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&box, &pressed);
}

} // namespace native::sdl
