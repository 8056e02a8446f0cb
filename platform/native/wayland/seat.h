// The seat of the own Wayland client: the keyboard's focus and keys for the toplevel's window,
// reported to the face, and the pointer hidden over it.
#pragma once

#include <cstdint>

struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace native::wayland {

class Client;

class Seat {
public:
    void Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    void Release();
    void ShowPointer(bool show);

    const Client* Owner = nullptr; // whose toplevel the keys are for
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

} // namespace native::wayland
