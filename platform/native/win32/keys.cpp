// SDL's keys as Windows virtual-key codes. The programs read only Esc; every other key reaches
// the window procedure as on Windows, which hands it to DefWindowProcA. So Esc, the letters and
// digits, the function keys and the few other keys a user is likely to press get their codes;
// the rest of the keyboard sends nothing.
#include "stand_in.h"

namespace sdl_platform {

namespace {

// The platform's codes of the keys below besides VK_ESCAPE, which is the host's own.
constexpr WPARAM VkBack = 0x08;
constexpr WPARAM VkTab = 0x09;
constexpr WPARAM VkReturn = 0x0D;
constexpr WPARAM VkShift = 0x10;
constexpr WPARAM VkControl = 0x11;
constexpr WPARAM VkSpace = 0x20;
constexpr WPARAM VkLeft = 0x25;
constexpr WPARAM VkUp = 0x26;
constexpr WPARAM VkRight = 0x27;
constexpr WPARAM VkDown = 0x28;
constexpr WPARAM VkF1 = 0x70;

struct KeyCode {
    SDL_Scancode Scancode;
    WPARAM VirtualKey;
};

// Keys by position; letters go by the layout's symbol instead, as Windows does.
constexpr KeyCode NamedKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_RETURN, VkReturn}, {SDL_SCANCODE_KP_ENTER, VkReturn},
    {SDL_SCANCODE_SPACE, VkSpace},    {SDL_SCANCODE_TAB, VkTab},       {SDL_SCANCODE_BACKSPACE, VkBack},
    {SDL_SCANCODE_LSHIFT, VkShift},   {SDL_SCANCODE_RSHIFT, VkShift},  {SDL_SCANCODE_LCTRL, VkControl},
    {SDL_SCANCODE_RCTRL, VkControl},  {SDL_SCANCODE_LEFT, VkLeft},     {SDL_SCANCODE_UP, VkUp},
    {SDL_SCANCODE_RIGHT, VkRight},    {SDL_SCANCODE_DOWN, VkDown},
};

} // namespace

WPARAM VirtualKeyOf(const SDL_Keysym& key)
{
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return static_cast<WPARAM>('A' + (key.sym - SDLK_a));
    }
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<WPARAM>('A' + (key.scancode - SDL_SCANCODE_A)); // a layout without Latin letters
    }
    // The digit row counts as digits whatever the layout puts on it.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) {
        return static_cast<WPARAM>('1' + (key.scancode - SDL_SCANCODE_1));
    }
    if (key.scancode == SDL_SCANCODE_0) {
        return '0';
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
        return VkF1 + static_cast<WPARAM>(key.scancode - SDL_SCANCODE_F1);
    }
    for (const KeyCode& code : NamedKeys) {
        if (code.Scancode == key.scancode) {
            return code.VirtualKey;
        }
    }
    return 0;
}

} // namespace sdl_platform
