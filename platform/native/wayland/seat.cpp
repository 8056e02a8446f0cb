// The seat of the stand-in's own Wayland client: the keyboard's focus and keys for the toplevel's
// window, reported to the face as any back end reports them, and the pointer hidden over it.
//
// Keys come as the kernel's key codes; they are named by their USB HID usage and the letter the
// layout puts on them, which the face maps to virtual keys. The keymap that tells the letter is
// compiled only when the first key comes (some milliseconds and a megabyte for a whole keymap), not
// as the program starts. Held keys do not repeat: the programs react to a press.
#include "wayland/seat.h"

#include "wayland/client.h"
#include "wayland/toplevel.h"
#include "win32/reports.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace native::wayland {

namespace {

// The kernel's key codes (linux/input-event-codes.h) of the keys that have virtual keys.
struct KernelKey {
    std::uint32_t Code;
    int Usage;
};
constexpr KernelKey KernelKeys[] = {
    {1, usage::Escape},        {14, usage::Backspace},   {15, usage::Tab},         {28, usage::Return},
    {29, usage::LeftControl},  {42, usage::LeftShift},   {54, usage::RightShift},  {57, usage::Space},
    {87, usage::F1 + 10},      {88, usage::F12},         {96, usage::KeypadEnter}, {97, usage::RightControl},
    {103, usage::Up},          {105, usage::Left},       {106, usage::Right},      {108, usage::Down},
};
// The letter rows, from the key code of their first key on.
constexpr struct {
    std::uint32_t First;
    const char* Letters;
} LetterRows[] = {{16, "qwertyuiop"}, {30, "asdfghjkl"}, {44, "zxcvbnm"}};

int UsageOf(std::uint32_t code)
{
    if (code >= 2 && code <= 11) {
        return code == 11 ? usage::Digit0 : usage::Digit1 + static_cast<int>(code - 2);
    }
    if (code >= 59 && code <= 68) {
        return usage::F1 + static_cast<int>(code - 59);
    }
    for (const auto& row : LetterRows) {
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(row.Letters));
        if (code >= row.First && code < row.First + length) {
            return usage::A + (row.Letters[code - row.First] - 'a');
        }
    }
    for (const KernelKey& key : KernelKeys) {
        if (key.Code == code) {
            return key.Usage;
        }
    }
    return 0;
}

void ForgetKeymap(Seat& seat)
{
    if (seat.State != nullptr) {
        xkb_state_unref(seat.State);
    }
    if (seat.Keymap != nullptr) {
        xkb_keymap_unref(seat.Keymap);
    }
    if (seat.KeymapFile >= 0) {
        close(seat.KeymapFile);
    }
    seat.State = nullptr;
    seat.Keymap = nullptr;
    seat.KeymapFile = -1;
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
xkb_state* LayoutState(Seat& seat)
{
    if (seat.State != nullptr || seat.KeymapFile < 0) {
        return seat.State;
    }
    if (!RoomToCompile()) {
        ForgetKeymap(seat);
        return nullptr;
    }
    // The descriptor holds what it holds, whatever size the compositor said: a mapping past its end
    // faults as it is read (SIGBUS). So no more than both is mapped, and the text is read as the
    // string it is within that, up to its NUL or the mapping's end.
    struct stat file;
    const std::size_t bytes = fstat(seat.KeymapFile, &file) == 0 && file.st_size > 0 && seat.KeymapBytes <= LargestKeymap
                                  ? std::min<std::size_t>(seat.KeymapBytes, static_cast<std::size_t>(file.st_size))
                                  : 0;
    void* text = bytes > 0 ? mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, seat.KeymapFile, 0) : MAP_FAILED;
    close(seat.KeymapFile);
    seat.KeymapFile = -1;
    if (text == MAP_FAILED) {
        Trace("no keymap to read from the compositor's descriptor: keys go by their place");
        return nullptr;
    }
    if (seat.Context == nullptr) {
        seat.Context = xkb_context_new(
            static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (seat.Context != nullptr) {
            xkb_context_set_log_fn(seat.Context, TraceXkbMessage);
        }
    }
    if (seat.Context != nullptr) {
        const char* keymap = static_cast<const char*>(text);
        seat.Keymap = xkb_keymap_new_from_buffer(seat.Context, keymap, strnlen(keymap, bytes), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    munmap(text, bytes);
    if (seat.Keymap != nullptr) {
        seat.State = xkb_state_new(seat.Keymap);
    }
    if (seat.State != nullptr) {
        const std::uint32_t* m = seat.Modifiers;
        xkb_state_update_mask(seat.State, m[0], m[1], m[2], 0, 0, m[3]);
    }
    return seat.State;
}

// The key as the face takes it: where it is, and the letter the layout puts on it. lParam's scan
// code is the kernel's, which is the PC's.
PressedKey KeyOf(Seat& seat, std::uint32_t code)
{
    PressedKey key;
    key.Usage = UsageOf(code);
    key.ScanCode = static_cast<std::uint8_t>(code & 0xFF);
    if (xkb_state* state = LayoutState(seat)) {
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, code + 8);
        if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) {
            key.Letter = static_cast<char>('a' + (symbol - XKB_KEY_a));
        } else if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) {
            key.Letter = static_cast<char>('a' + (symbol - XKB_KEY_A));
        }
    }
    return key;
}

// The window of the toplevel, where that surface is its surface.
HWND WindowOf(const Seat& seat, wl_surface* surface)
{
    const Toplevel* toplevel = seat.Owner->Window;
    return surface != nullptr && toplevel != nullptr && surface == toplevel->Surface ? toplevel->Handle : NULL;
}

void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t file, std::uint32_t bytes)
{
    Seat& seat = *static_cast<Seat*>(data);
    ForgetKeymap(seat);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(file);
        return;
    }
    seat.KeymapFile = file;
    seat.KeymapBytes = bytes;
}

void OnKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*)
{
    Seat& seat = *static_cast<Seat*>(data);
    seat.Focus = surface;
    if (const HWND hwnd = WindowOf(seat, surface)) {
        ReportFocusGained(hwnd);
    }
}

void OnKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface)
{
    Seat& seat = *static_cast<Seat*>(data);
    seat.Focus = nullptr;
    if (const HWND hwnd = WindowOf(seat, surface)) {
        ReportFocusLost(hwnd);
    }
}

void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t code, std::uint32_t state)
{
    Seat& seat = *static_cast<Seat*>(data);
    const HWND hwnd = WindowOf(seat, seat.Focus);
    if (hwnd != NULL && state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        ReportKeyDown(hwnd, KeyOf(seat, code));
    }
}

void OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group)
{
    Seat& seat = *static_cast<Seat*>(data);
    seat.Modifiers[0] = depressed;
    seat.Modifiers[1] = latched;
    seat.Modifiers[2] = locked;
    seat.Modifiers[3] = group;
    if (seat.State != nullptr) {
        xkb_state_update_mask(seat.State, depressed, latched, locked, 0, 0, group);
    }
}

void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener KeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                               OnKey,    OnModifiers,     OnRepeatInfo};

void ApplyPointer(const Seat& seat)
{
    if (seat.Pointer != nullptr && seat.PointerOver != nullptr && !seat.PointerShown) {
        wl_pointer_set_cursor(seat.Pointer, seat.PointerSerial, nullptr, 0, 0);
    }
}

void OnPointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t)
{
    Seat& seat = *static_cast<Seat*>(data);
    seat.PointerOver = surface;
    seat.PointerSerial = serial;
    ApplyPointer(seat);
}

void OnPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { static_cast<Seat*>(data)->PointerOver = nullptr; }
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

void OnCapabilities(void* data, wl_seat* handle, std::uint32_t capabilities)
{
    Seat& seat = *static_cast<Seat*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (keyboard && seat.Keyboard == nullptr) {
        seat.Keyboard = wl_seat_get_keyboard(handle);
        wl_keyboard_add_listener(seat.Keyboard, &KeyboardListener, &seat);
    } else if (!keyboard && seat.Keyboard != nullptr) {
        wl_keyboard_destroy(seat.Keyboard);
        seat.Keyboard = nullptr;
        seat.Focus = nullptr;
    }
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && seat.Pointer == nullptr) {
        seat.Pointer = wl_seat_get_pointer(handle);
        wl_pointer_add_listener(seat.Pointer, &PointerListener, &seat);
    } else if (!pointer && seat.Pointer != nullptr) {
        wl_pointer_destroy(seat.Pointer);
        seat.Pointer = nullptr;
        seat.PointerOver = nullptr;
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SeatListener = {OnCapabilities, OnSeatName};

} // namespace

void Seat::Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version)
{
    if (Handle != nullptr) {
        return; // the first seat is the user's
    }
    Handle = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
    wl_seat_add_listener(Handle, &SeatListener, this);
}

void Seat::Release()
{
    ForgetKeymap(*this);
    if (Context != nullptr) {
        xkb_context_unref(Context);
    }
    if (Keyboard != nullptr) {
        wl_keyboard_destroy(Keyboard);
    }
    if (Pointer != nullptr) {
        wl_pointer_destroy(Pointer);
    }
    if (Handle != nullptr) {
        wl_seat_destroy(Handle);
    }
    const Client* owner = Owner;
    *this = Seat{};
    Owner = owner;
}

void Seat::ShowPointer(bool show)
{
    PointerShown = show;
    ApplyPointer(*this);
}

} // namespace native::wayland
