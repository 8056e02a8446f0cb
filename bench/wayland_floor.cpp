// The floor of a frame on Wayland, for display_fps.sh to measure beside the programs: the least a
// client does to show a new full-screen picture each refresh in shared memory. A full-screen
// xdg-shell toplevel, two buffers of its size in device pixels, and at each frame callback every
// pixel of the free one written anew (a colour that changes each frame) and handed over.
//     plasma_wayland_floor
// Runs until it is ended or the compositor goes away. Each frame handed over is said on stdout
// as the stand-in's trace says it: "floor: frame N shown at SECONDS" (the monotonic clock).
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The registry callback fills these four during main's first roundtrip. Compositor, Shm and WmBase
// are required, and main gives up if one is still null; Output may stay null, and Scale is then 1.
wl_compositor* Compositor = nullptr;
wl_shm* Shm = nullptr;
xdg_wm_base* WmBase = nullptr;
wl_output* Output = nullptr;
// Width and Height are in surface units, and Scale is the number of buffer pixels per unit each
// way: 1280 x 720 at Scale 2 needs buffers of 2560 x 1440.
int Scale = 1;
int Width = 0;
int Height = 0;
bool Configured = false;

// Busy runs from the attach in Draw to the compositor's release event. In between the compositor
// may be reading Pixels, so Draw leaves the buffer alone.
struct Buffer {
    wl_buffer* Handle = nullptr;
    std::uint32_t* Pixels = nullptr;
    bool Busy = false;
};
Buffer Buffers[2];
wl_surface* Surface = nullptr;
// Counts only frames handed over; a callback that finds both buffers busy does not advance it.
std::uint32_t Frame = 0;

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t factor) { Scale = factor; }
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}
// The entries must stand in the protocol's event order. Output is bound at version 2, which sends
// the first four; name and description came with version 4.
const wl_output_listener OutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // wl_surface_set_buffer_scale, which main calls, needs a surface of version 3, and a
        // surface takes its version from the compositor object.
        Compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 3));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        WmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && Output == nullptr) {
        Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        wl_output_add_listener(Output, &OutputListener, nullptr);
    }
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

void OnPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener WmBaseListener = {OnPing};

void OnSurfaceConfigure(void*, xdg_surface* role, uint32_t serial)
{
    // The configure has to be acknowledged before the commit that answers it. Configured then ends
    // main's wait, after which the first buffer may be attached.
    xdg_surface_ack_configure(role, serial);
    Configured = true;
}
const xdg_surface_listener SurfaceListener = {OnSurfaceConfigure};

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array*)
{
    // Zero means that the compositor leaves the size to the client, so the values already held
    // stay.
    if (width > 0 && height > 0) {
        Width = width;
        Height = height;
    }
}
void OnClose(void*, xdg_toplevel*) {}
void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener ToplevelListener = {OnToplevelConfigure, OnClose, OnBounds, OnCapabilities};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->Busy = false; }
const wl_buffer_listener BufferListener = {OnRelease};

// Gives each buffer its own shared file, mapped here and passed to the compositor. At 2560 x 1440
// the pitch is 10,240 bytes and a file holds 14,745,600.
bool MakeBuffers(int width, int height)
{
    const int pitch = width * 4;
    const std::size_t bytes = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    for (Buffer& buffer : Buffers) {
        const int file = memfd_create("floor", MFD_CLOEXEC);
        if (file < 0 || ftruncate(file, static_cast<off_t>(bytes)) != 0) {
            return false;
        }
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (memory == MAP_FAILED) {
            return false;
        }
        buffer.Pixels = static_cast<std::uint32_t*>(memory);
        wl_shm_pool* pool = wl_shm_create_pool(Shm, file, static_cast<int32_t>(bytes));
        buffer.Handle = wl_shm_pool_create_buffer(pool, 0, width, height, pitch, WL_SHM_FORMAT_XRGB8888);
        // The wl_buffer keeps the pool's memory alive on the compositor's side, and the mapping
        // outlives the descriptor, so neither is needed any longer.
        wl_shm_pool_destroy(pool);
        close(file);
        // OnRelease gets this address back as its data, which works because Buffers is static.
        wl_buffer_add_listener(buffer.Handle, &BufferListener, &buffer);
    }
    return true;
}

void Draw();

void OnFrameDone(void*, wl_callback* callback, uint32_t)
{
    // A frame callback fires once, so Draw requests a new one each time.
    wl_callback_destroy(callback);
    Draw();
}
const wl_callback_listener FrameListener = {OnFrameDone};

// Every pixel of a free buffer anew, handed over with a request for the next refresh.
void Draw()
{
    Buffer* free = !Buffers[0].Busy ? &Buffers[0] : !Buffers[1].Busy ? &Buffers[1] : nullptr;
    // The request takes effect with the next commit, so it must come before it. It is made even
    // with no free buffer: the commit below then carries it alone, and the loop of callbacks goes
    // on.
    wl_callback_add_listener(wl_surface_frame(Surface), &FrameListener, nullptr);
    if (free != nullptr) {
        const int pixels = Width * Scale * Height * Scale;
        // Frame 0 is black, 1 is 0x010203, 2 is 0x020406; the mask drops what overflows into the
        // unused top byte.
        const std::uint32_t colour = (Frame * 0x010203u) & 0x00FFFFFFu;
        for (int i = 0; i < pixels; ++i) {
            free->Pixels[i] = colour;
        }
        free->Busy = true;
        wl_surface_attach(Surface, free->Handle, 0, 0);
        // Damage is given in surface units, hence without Scale.
        wl_surface_damage(Surface, 0, 0, Width, Height);
    }
    wl_surface_commit(Surface);
    if (free != nullptr) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The number is raised as it is printed, so the first line says 1 for the picture coloured
        // with 0.
        std::printf("floor: frame %u shown at %.6f\n", ++Frame, double(now.tv_sec) + double(now.tv_nsec) / 1e9);
        std::fflush(stdout);
    }
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    // The first roundtrip brings the globals, the second the events of the objects bound during
    // it, among them the output's scale.
    wl_display_roundtrip(display);
    if (Compositor == nullptr || Shm == nullptr || WmBase == nullptr) {
        std::fprintf(stderr, "the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(WmBase, &WmBaseListener, nullptr);
    Surface = wl_compositor_create_surface(Compositor);
    xdg_surface* role = xdg_wm_base_get_xdg_surface(WmBase, Surface);
    xdg_surface_add_listener(role, &SurfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Floor");
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    // A commit without a buffer asks for the first configure; xdg-shell forbids attaching one
    // before that.
    wl_surface_commit(Surface);
    while (!Configured && wl_display_dispatch(display) >= 0) {
    }
    if (Width <= 0 || Height <= 0 || !MakeBuffers(Width * Scale, Height * Scale)) {
        std::fprintf(stderr, "no size or no buffers\n");
        return 1;
    }
    // Pending state like the attach, so it applies with Draw's first commit.
    wl_surface_set_buffer_scale(Surface, Scale);
    Draw();
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
