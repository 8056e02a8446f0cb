// Keys as Windows virtual-key codes. The programs read only Esc; every other key reaches the window
// procedure as on Windows, which hands it to DefWindowProcA. So Esc, the letters and digits, the
// function keys and the few other keys a user is likely to press get their codes; the rest of the
// keyboard sends nothing.
#include "win32/keys.h"

namespace native {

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
    int Usage;
    WPARAM VirtualKey;
};

// Keys by position; letters go by the layout's letter instead, as Windows does.
constexpr KeyCode NamedKeys[] = {
    {usage::Escape, VK_ESCAPE},     {usage::Return, VkReturn},        {usage::KeypadEnter, VkReturn},
    {usage::Space, VkSpace},        {usage::Tab, VkTab},              {usage::Backspace, VkBack},
    {usage::LeftShift, VkShift},    {usage::RightShift, VkShift},     {usage::LeftControl, VkControl},
    {usage::RightControl, VkControl}, {usage::Left, VkLeft},          {usage::Up, VkUp},
    {usage::Right, VkRight},        {usage::Down, VkDown},
};

} // namespace

WPARAM VirtualKeyOf(const PressedKey& key)
{
    if (key.Letter >= 'a' && key.Letter <= 'z') {
        return static_cast<WPARAM>('A' + (key.Letter - 'a'));
    }
    if (key.Usage >= usage::A && key.Usage <= usage::Z) {
        return static_cast<WPARAM>('A' + (key.Usage - usage::A)); // a layout without Latin letters
    }
    // The digit row counts as digits whatever the layout puts on it.
    if (key.Usage >= usage::Digit1 && key.Usage <= usage::Digit9) {
        return static_cast<WPARAM>('1' + (key.Usage - usage::Digit1));
    }
    if (key.Usage == usage::Digit0) {
        return '0';
    }
    if (key.Usage >= usage::F1 && key.Usage <= usage::F12) {
        return VkF1 + static_cast<WPARAM>(key.Usage - usage::F1);
    }
    for (const KeyCode& code : NamedKeys) {
        if (code.Usage == key.Usage) {
            return code.VirtualKey;
        }
    }
    return 0;
}

} // namespace native
