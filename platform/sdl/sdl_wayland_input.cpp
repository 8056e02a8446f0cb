// The seat of the stand-in's own Wayland client: the keyboard's focus and keys for the toplevel's
// window, as the messages SDL's events would have become, and the pointer hidden over it.
//
// Keys come as the kernel's key codes; they are named as SDL names them and mapped to virtual keys
// by VirtualKeyOf, letters by what the layout puts on them. The keymap that tells that is compiled
// only when the first key comes (some milliseconds and a megabyte for a whole keymap), not as the
// program starts. Held keys do not repeat: the programs react to a press.
#include "sdl_platform.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdl_platform {

namespace {

struct Seat {
    wl_seat* Handle = nullptr;
    wl_keyboard* Keyboard = nullptr;
    wl_pointer* Pointer = nullptr;
    wl_surface* Focus = nullptr; // the surface that has the keyboard focus
    int KeymapFile = -1;         // the keymap as the compositor sent it, not yet compiled
    std::uint32_t KeymapBytes = 0;
    xkb_context* Context = nullptr;
    xkb_keymap* Keymap = nullptr;
    xkb_state* State = nullptr;
    std::uint32_t Modifiers[4] = {}; // depressed, latched, locked, group: the last the compositor sent
    bool PointerShown = true;
    wl_surface* PointerOver = nullptr;
    std::uint32_t PointerSerial = 0;
};
Seat TheSeat;

// The kernel's key codes (linux/input-event-codes.h) of the keys that have virtual keys.
struct KernelKey {
    std::uint32_t Code;
    SDL_Scancode Scancode;
};
constexpr KernelKey KernelKeys[] = {
    {1, SDL_SCANCODE_ESCAPE},   {14, SDL_SCANCODE_BACKSPACE}, {15, SDL_SCANCODE_TAB},    {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL},   {42, SDL_SCANCODE_LSHIFT},    {54, SDL_SCANCODE_RSHIFT}, {57, SDL_SCANCODE_SPACE},
    {87, SDL_SCANCODE_F11},     {88, SDL_SCANCODE_F12},       {96, SDL_SCANCODE_KP_ENTER}, {97, SDL_SCANCODE_RCTRL},
    {103, SDL_SCANCODE_UP},     {105, SDL_SCANCODE_LEFT},     {106, SDL_SCANCODE_RIGHT}, {108, SDL_SCANCODE_DOWN},
};
// The letter rows, from the key code of their first key on.
constexpr struct {
    std::uint32_t First;
    const char* Letters;
} LetterRows[] = {{16, "qwertyuiop"}, {30, "asdfghjkl"}, {44, "zxcvbnm"}};

SDL_Scancode ScancodeOf(std::uint32_t code)
{
    if (code >= 2 && code <= 11) {
        return code == 11 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (code - 2));
    }
    if (code >= 59 && code <= 68) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (code - 59));
    }
    for (const auto& row : LetterRows) {
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(row.Letters));
        if (code >= row.First && code < row.First + length) {
            return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (row.Letters[code - row.First] - 'a'));
        }
    }
    for (const KernelKey& key : KernelKeys) {
        if (key.Code == code) {
            return key.Scancode;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

void ForgetKeymap()
{
    if (TheSeat.State != nullptr) {
        xkb_state_unref(TheSeat.State);
    }
    if (TheSeat.Keymap != nullptr) {
        xkb_keymap_unref(TheSeat.Keymap);
    }
    if (TheSeat.KeymapFile >= 0) {
        close(TheSeat.KeymapFile);
    }
    TheSeat.State = nullptr;
    TheSeat.Keymap = nullptr;
    TheSeat.KeymapFile = -1;
}

// xkbcommon crashes where an allocation fails while it compiles a keymap, which takes about a
// megabyte: where a limited address space leaves less than four times that, the keys go without
// the layout (each by its place, Esc too) rather than compile it.
constexpr std::size_t CompilingRoom = 4u << 20;
// A whole keymap is some 60 KB as text; one said to be larger than this is no keyboard's.
constexpr std::uint32_t LargestKeymap = 1u << 20;

bool RoomToCompile()
{
    void* room = mmap(nullptr, CompilingRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        Trace("no room to compile the keymap: keys go by their place");
        return false;
    }
    munmap(room, CompilingRoom);
    return true;
}

// xkbcommon's words on a keymap it cannot compile go to the trace: the keys still go by their place.
void TraceXkbMessage(xkb_context*, xkb_log_level, const char* format, va_list arguments)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, arguments);
    line[std::strcspn(line, "\n")] = '\0';
    Trace("xkbcommon: %s", line);
}

// The layout's state, compiled from the keymap the compositor sent; null where it cannot be.
xkb_state* LayoutState()
{
    if (TheSeat.State != nullptr || TheSeat.KeymapFile < 0) {
        return TheSeat.State;
    }
    if (!RoomToCompile()) {
        ForgetKeymap();
        return nullptr;
    }
    // The descriptor holds what it holds, whatever size the compositor said: a mapping past its end
    // faults as it is read (SIGBUS). So no more than both is mapped, and the text is read as the
    // string it is within that, up to its NUL or the mapping's end.
    struct stat file;
    const std::size_t bytes = fstat(TheSeat.KeymapFile, &file) == 0 && file.st_size > 0 &&
                                      TheSeat.KeymapBytes <= LargestKeymap
                                  ? std::min<std::size_t>(TheSeat.KeymapBytes, static_cast<std::size_t>(file.st_size))
                                  : 0;
    void* text = bytes > 0 ? mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, TheSeat.KeymapFile, 0) : MAP_FAILED;
    close(TheSeat.KeymapFile);
    TheSeat.KeymapFile = -1;
    if (text == MAP_FAILED) {
        Trace("no keymap to read from the compositor's descriptor: keys go by their place");
        return nullptr;
    }
    if (TheSeat.Context == nullptr) {
        TheSeat.Context = xkb_context_new(
            static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (TheSeat.Context != nullptr) {
            xkb_context_set_log_fn(TheSeat.Context, TraceXkbMessage);
        }
    }
    if (TheSeat.Context != nullptr) {
        const char* keymap = static_cast<const char*>(text);
        TheSeat.Keymap = xkb_keymap_new_from_buffer(TheSeat.Context, keymap, strnlen(keymap, bytes),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    munmap(text, bytes);
    if (TheSeat.Keymap != nullptr) {
        TheSeat.State = xkb_state_new(TheSeat.Keymap);
    }
    if (TheSeat.State != nullptr) {
        const std::uint32_t* m = TheSeat.Modifiers;
        xkb_state_update_mask(TheSeat.State, m[0], m[1], m[2], 0, 0, m[3]);
    }
    return TheSeat.State;
}

// The key as SDL would have named it: where it is, and the letter the layout puts on it.
SDL_Keysym KeysymOf(std::uint32_t code)
{
    SDL_Keysym key = {};
    key.scancode = ScancodeOf(code);
    if (xkb_state* state = LayoutState()) {
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, code + 8);
        if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) {
            key.sym = static_cast<SDL_Keycode>(SDLK_a + (symbol - XKB_KEY_a));
        } else if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) {
            key.sym = static_cast<SDL_Keycode>(SDLK_a + (symbol - XKB_KEY_A));
        }
    }
    return key;
}

// The window of the toplevel, where that surface is its surface.
HWND WindowOf(wl_surface* surface)
{
    return surface != nullptr && surface == ToplevelSurface() ? static_cast<HWND>(wl_surface_get_user_data(surface))
                                                              : NULL;
}

void OnKeymap(void*, wl_keyboard*, std::uint32_t format, std::int32_t file, std::uint32_t bytes)
{
    ForgetKeymap();
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(file);
        return;
    }
    TheSeat.KeymapFile = file;
    TheSeat.KeymapBytes = bytes;
}

void OnKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
{
    TheSeat.Focus = surface;
    if (const HWND hwnd = WindowOf(surface)) {
        FocusWindow = hwnd;
        FocusDropped = false;
    }
}

void OnKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface* surface)
{
    TheSeat.Focus = nullptr;
    if (const HWND hwnd = WindowOf(surface)) {
        if (FocusWindow == hwnd) {
            FocusWindow = NULL;
        }
        OnFocusLost(hwnd);
    }
}

void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t code, std::uint32_t state)
{
    const HWND hwnd = WindowOf(TheSeat.Focus);
    if (hwnd == NULL || state != WL_KEYBOARD_KEY_STATE_PRESSED || FocusDropped) {
        return;
    }
    const SDL_Keysym key = KeysymOf(code);
    const WPARAM virtualKey = VirtualKeyOf(key);
    if (virtualKey != 0) {
        // lParam as Windows fills it: repeat count 1 and the scan code (the kernel's is the PC's).
        PostWindowMessage(hwnd, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(code & 0xFF) << 16));
    }
}

void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group)
{
    TheSeat.Modifiers[0] = depressed;
    TheSeat.Modifiers[1] = latched;
    TheSeat.Modifiers[2] = locked;
    TheSeat.Modifiers[3] = group;
    if (TheSeat.State != nullptr) {
        xkb_state_update_mask(TheSeat.State, depressed, latched, locked, 0, 0, group);
    }
}

void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener KeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                               OnKey,    OnModifiers,     OnRepeatInfo};

void ApplyPointer()
{
    if (TheSeat.Pointer != nullptr && TheSeat.PointerOver != nullptr && !TheSeat.PointerShown) {
        wl_pointer_set_cursor(TheSeat.Pointer, TheSeat.PointerSerial, nullptr, 0, 0);
    }
}

void OnPointerEnter(void*, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t)
{
    TheSeat.PointerOver = surface;
    TheSeat.PointerSerial = serial;
    ApplyPointer();
}

void OnPointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) { TheSeat.PointerOver = nullptr; }
void OnPointerMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnPointerButton(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnPointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void OnPointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

const wl_pointer_listener PointerListener = {OnPointerEnter,  OnPointerLeave,      OnPointerMotion,
                                             OnPointerButton, OnPointerAxis,       OnPointerFrame,
                                             OnPointerAxisSource, OnPointerAxisStop, OnPointerAxisDiscrete,
                                             OnPointerAxisValue120};

void OnCapabilities(void*, wl_seat* seat, std::uint32_t capabilities)
{
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (keyboard && TheSeat.Keyboard == nullptr) {
        TheSeat.Keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(TheSeat.Keyboard, &KeyboardListener, nullptr);
    } else if (!keyboard && TheSeat.Keyboard != nullptr) {
        wl_keyboard_destroy(TheSeat.Keyboard);
        TheSeat.Keyboard = nullptr;
        TheSeat.Focus = nullptr;
    }
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && TheSeat.Pointer == nullptr) {
        TheSeat.Pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(TheSeat.Pointer, &PointerListener, nullptr);
    } else if (!pointer && TheSeat.Pointer != nullptr) {
        wl_pointer_destroy(TheSeat.Pointer);
        TheSeat.Pointer = nullptr;
        TheSeat.PointerOver = nullptr;
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SeatListener = {OnCapabilities, OnSeatName};

} // namespace

void BindSeat(wl_registry* registry, std::uint32_t name, std::uint32_t version)
{
    if (TheSeat.Handle != nullptr) {
        return; // the first seat is the user's
    }
    TheSeat.Handle = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
    wl_seat_add_listener(TheSeat.Handle, &SeatListener, nullptr);
}

void ReleaseSeat()
{
    ForgetKeymap();
    if (TheSeat.Context != nullptr) {
        xkb_context_unref(TheSeat.Context);
    }
    if (TheSeat.Keyboard != nullptr) {
        wl_keyboard_destroy(TheSeat.Keyboard);
    }
    if (TheSeat.Pointer != nullptr) {
        wl_pointer_destroy(TheSeat.Pointer);
    }
    if (TheSeat.Handle != nullptr) {
        wl_seat_destroy(TheSeat.Handle);
    }
    TheSeat = Seat{};
}

void ShowPointer(bool show)
{
    TheSeat.PointerShown = show;
    ApplyPointer();
}

} // namespace sdl_platform
