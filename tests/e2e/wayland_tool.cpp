// What the end-to-end tests ask of a Wayland compositor.
//
//   plasma_wayland_tool decoy    maps a small, fully transparent toplevel ("Decoy"), prints "ready"
//                                once the compositor gave it the keyboard focus, and keeps it until
//                                stdin closes. Being transparent, it hides nothing wherever the
//                                compositor puts it, so a screenshot still shows the window below.
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int Side = 64;

// The listeners below are registered with a null user pointer, so they pass their results to
// Decoy() through these globals. They change only while events are dispatched, apart from Surface,
// which Decoy() sets itself.
wl_compositor* Compositor = nullptr;
wl_shm* Shm = nullptr;
xdg_wm_base* Shell = nullptr;
wl_seat* Seat = nullptr;
wl_surface* Surface = nullptr;
bool Configured = false;
bool Focused = false;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    // Everything is bound at version 1, so events added in later versions, such as the keyboard's
    // repeat info, are not sent to these objects.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        Compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        Shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && Seat == nullptr) {
        // With several seats the first one announced is kept, and focus on another seat does not
        // count.
        Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void OnPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener ShellListener = {OnPing};

void OnSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial)
{
    // The configure has to be acknowledged before the commit that first shows a buffer.
    xdg_surface_ack_configure(surface, serial);
    Configured = true;
}
const xdg_surface_listener SurfaceListener = {OnSurfaceConfigure};

// The suggested size is ignored: the window stays Side x Side whatever the compositor proposes.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                OnToplevelCapabilities};

// The descriptor belongs to the client once received, so it is closed even though the keymap is
// not used.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
// Latches: once the decoy has been entered, Focused stays true even if the focus leaves again.
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) { Focused = Focused || surface == Surface; }
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener KeyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeat};

// A buffer of transparent black: every byte zero, premultiplied ARGB.
wl_buffer* TransparentBuffer()
{
    const int stride = Side * 4;
    // 64 * 4 = 256 bytes a row, 256 * 64 = 16384 bytes in all.
    const int size = stride * Side;
    const int fd = memfd_create("decoy", MFD_CLOEXEC);
    // Growing the empty file fills it with zeros, which already are the wanted pixels, so it is
    // never mapped or written here.
    if (fd < 0 || ftruncate(fd, size) != 0) {
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, Side, Side, stride, WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive, and the library sends its own duplicate of the
    // descriptor, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int Decoy()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 2;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, nullptr);
    // Waits until the compositor has handled the registry request, so OnGlobal has seen the
    // globals before they are checked.
    wl_display_roundtrip(display);
    if (Compositor == nullptr || Shm == nullptr || Shell == nullptr || Seat == nullptr) {
        std::fprintf(stderr, "the compositor lacks wl_compositor, wl_shm, xdg_wm_base or wl_seat\n");
        return 2;
    }
    xdg_wm_base_add_listener(Shell, &ShellListener, nullptr);
    wl_keyboard_add_listener(wl_seat_get_keyboard(Seat), &KeyboardListener, nullptr);

    Surface = wl_compositor_create_surface(Compositor);
    xdg_surface* role = xdg_wm_base_get_xdg_surface(Shell, Surface);
    xdg_surface_add_listener(role, &SurfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Decoy");
    // This first commit carries no buffer on purpose: it asks for the initial configure, and
    // attaching a buffer before that arrives is a protocol error.
    wl_surface_commit(Surface);
    // Also ends when the connection fails, as dispatch then returns -1.
    while (!Configured && wl_display_dispatch(display) >= 0) {
    }
    wl_buffer* buffer = TransparentBuffer();
    if (buffer == nullptr) {
        std::fprintf(stderr, "no shared memory for the buffer\n");
        return 2;
    }
    wl_surface_attach(Surface, buffer, 0, 0);
    wl_surface_damage(Surface, 0, 0, Side, Side);
    wl_surface_commit(Surface);

    bool announced = false;
    for (bool open = true; open;) {
        if (Focused && !announced) {
            announced = true;
            std::printf("ready\n");
            // Output to a pipe is buffered, so without the flush a waiting test would not see the
            // line.
            std::fflush(stdout);
        }
        // Preparing a read fails while events are still queued, so they are dispatched until the
        // queue is empty.
        while (wl_display_prepare_read(display) != 0) {
            wl_display_dispatch_pending(display);
        }
        // Sends pending requests, pongs included, before poll sleeps without a time limit.
        wl_display_flush(display);
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (waiting[1].revents != 0) {
            if (wl_display_read_events(display) < 0) {
                break;
            }
        } else {
            // A prepared read must end in either a read or a cancel, here when only stdin woke the
            // poll.
            wl_display_cancel_read(display);
        }
        wl_display_dispatch_pending(display);
        if (waiting[0].revents != 0) {
            char bytes[64];
            // Input bytes are thrown away; end of file (0) or an error (-1) ends the loop.
            open = read(STDIN_FILENO, bytes, sizeof bytes) > 0;
        }
    }
    // The protocol wants this order: the toplevel, then its xdg_surface, then the wl_surface.
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(role);
    wl_surface_destroy(Surface);
    // Makes sure the compositor has processed the destruction before the process exits.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "decoy") == 0) {
        return Decoy();
    }
    std::fprintf(stderr, "usage: %s decoy\n", argv[0]);
    return 2;
}
