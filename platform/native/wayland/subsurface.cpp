/*
 * Puts a subsurface of its own over a surface that another part made, so that pictures can have
 * the exact device pixels of a fractional scale. Globals::Bind collects the compositor's
 * interfaces on the caller's queue, Attach builds the subsurface from them, and Place then sizes
 * it. The preferred scale arrives by event between those calls, so Place works with the last one
 * dispatched. The parent itself only gets a plain backdrop buffer.
 */
#include "wayland/subsurface.h"

#include "wayland/fractional_scale.h"

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <cstring>

namespace native::wayland {

namespace {

// Keeps the first global of a type and binds the lower of the two versions, since asking for more
// than is offered is a protocol error: 6 offered and 4 wanted binds 4, 3 offered binds 3.
template <typename Proxy>
void BindOnce(Proxy*& global, wl_registry* registry, std::uint32_t name, const wl_interface& type,
              std::uint32_t offered, std::uint32_t wanted)
{
    if (global == nullptr) {
        global = static_cast<Proxy*>(wl_registry_bind(registry, name, &type, offered < wanted ? offered : wanted));
    }
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    Globals& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        BindOnce(globals.Shm, registry, name, wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        BindOnce(globals.Compositor, registry, name, wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        BindOnce(globals.Subcompositor, registry, name, wl_subcompositor_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        BindOnce(globals.Manager, registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        BindOnce(globals.Viewporter, registry, name, wp_viewporter_interface, version, 1);
    }
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// The scale comes in 120ths (180 is 1.5); data points straight at the subsurface's Preferred.
void OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) { *static_cast<std::uint32_t*>(data) = scale; }

const wp_fractional_scale_v1_listener FractionalListener = {OnPreferredScale};

template <typename Proxy>
void Destroy(Proxy*& proxy, void (*destroy)(Proxy*))
{
    if (proxy != nullptr) {
        destroy(proxy);
        proxy = nullptr;
    }
}

} // namespace

bool Globals::Bind(const Link& connection)
{
    // The registry is requested through a wrapper already on the queue, so it is born there, as
    // are the objects bound from it. Setting the queue afterwards would let another dispatch of
    // the default queue take the first events.
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(connection.Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), connection.Queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &RegistryListener, this);
    // The compositor announces its globals before it answers the sync, so one round trip runs
    // OnGlobal for them.
    wl_display_roundtrip_queue(connection.Display, connection.Queue);
    wl_registry_destroy(registry);
    return Shm != nullptr;
}

Globals::~Globals()
{
    Destroy(Viewporter, wp_viewporter_destroy);
    Destroy(Manager, wp_fractional_scale_manager_v1_destroy);
    Destroy(Subcompositor, wl_subcompositor_destroy);
    Destroy(Compositor, wl_compositor_destroy);
    Destroy(Shm, wl_shm_destroy);
}

bool ScaledSubsurface::Attach(const Globals& globals, wl_event_queue* queue, wl_surface* parent)
{
    // Checked before anything is created, so a refusal leaves nothing on the parent.
    if (globals.Compositor == nullptr || globals.Subcompositor == nullptr || globals.Manager == nullptr ||
        globals.Viewporter == nullptr) {
        return false;
    }
    // Kept by address: the globals must outlive this object, as Place makes buffers from their
    // Shm.
    Bound = &globals;
    Queue = queue;
    Parent = parent;
    Surface = wl_compositor_create_surface(globals.Compositor);
    Subsurface = wl_subcompositor_get_subsurface(globals.Subcompositor, Surface, parent);
    // Its pictures reach the screen as they are committed, not only with the parent's commits.
    wl_subsurface_set_desync(Subsurface);
    // Keys and the pointer stay the parent's, where its library hears them (and hides the pointer).
    wl_region* none = wl_compositor_create_region(globals.Compositor);
    wl_surface_set_input_region(Surface, none);
    // The compositor has copied the region, so it can go at once.
    wl_region_destroy(none);
    Fractional = wp_fractional_scale_manager_v1_get_fractional_scale(globals.Manager, Surface);
    // The listener holds the address of Preferred, so this object must not move while Fractional
    // exists.
    wp_fractional_scale_v1_add_listener(Fractional, &FractionalListener, &Preferred);
    Viewport = wp_viewporter_get_viewport(globals.Viewporter, Surface);
    return true;
}

ScaledSubsurface::~ScaledSubsurface()
{
    FreeBuffer(Backdrop);
    // The objects that extend the surface go before the surface itself.
    Destroy(Viewport, wp_viewport_destroy);
    Destroy(Fractional, wp_fractional_scale_v1_destroy);
    Destroy(Subsurface, wl_subsurface_destroy);
    Destroy(Surface, wl_surface_destroy);
}

// Width and height come in as the backdrop's size and go out as the picture's size in device
// pixels; until a scale is known they stay as given.
bool ScaledSubsurface::Place(int& width, int& height, int logicalWidth, int logicalHeight)
{
    if (width != BackdropWidth || height != BackdropHeight) {
        FreeBuffer(Backdrop);
        MakeBuffer(Backdrop, Bound->Shm, Queue, width, height, false);
        BackdropWidth = width;
        BackdropHeight = height;
        // A subsurface shows only while its parent has content, and joins it with the parent's
        // commit. So this is done even where the logical size is still missing.
        wl_surface_attach(Parent, Backdrop.Handle, 0, 0);
        wl_surface_damage(Parent, 0, 0, width, height);
        wl_surface_commit(Parent);
    }
    // A viewport destination of zero or less would be a protocol error.
    if (logicalWidth <= 0 || logicalHeight <= 0) {
        return false;
    }
    if (logicalWidth != ViewportWidth || logicalHeight != ViewportHeight) {
        wp_viewport_set_destination(Viewport, logicalWidth, logicalHeight);
        ViewportWidth = logicalWidth;
        ViewportHeight = logicalHeight;
    }
    if (Preferred != 0) {
        // For example, 853 by 480 logical at 150 (1.25) gives 1066 by 600.
        const Point device = DevicePixelSize(logicalWidth, logicalHeight, Preferred);
        width = device.x;
        height = device.y;
    }
    return true;
}

} // namespace native::wayland
