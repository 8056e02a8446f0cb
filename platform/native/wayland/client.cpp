// The own client's connection: the compositor's globals and outputs, and the one poll of a
// connection.
#include "wayland/client.h"

#include "trace.h"

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace native::wayland {

namespace {

void OnOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      const char*, const char*, std::int32_t)
{
}

void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t, std::int32_t, std::int32_t refresh)
{
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<Output*>(data)->RefreshMhz = refresh;
    }
}

void OnOutputDone(void*, wl_output*) {}

void OnOutputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->Scale = factor > 0 ? factor : 1;
}

void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener OutputListener = {OnOutputGeometry, OnOutputMode,        OnOutputDone,
                                           OnOutputScale,    OnOutputName,        OnOutputDescription};

void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener WmBaseListener = {OnPing};

template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    Client& own = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && own.Compositor == nullptr && version >= 3) {
        own.Compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && own.Shm == nullptr) {
        own.Shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && own.WmBase == nullptr) {
        own.WmBase = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(own.WmBase, &WmBaseListener, nullptr);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
               own.FractionalScales == nullptr) {
        own.FractionalScales = Bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface,
                                                                    version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && own.Viewporter == nullptr) {
        own.Viewporter = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        own.TheSeat.Bind(registry, name, version);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        for (Output& output : own.Outputs) {
            if (output.Handle == nullptr) {
                output.Name = name;
                output.Handle = Bind<wl_output>(registry, name, wl_output_interface, version, 2);
                wl_output_add_listener(output.Handle, &OutputListener, &output);
                break;
            }
        }
    }
}

void OnGlobalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    for (Output& output : static_cast<Client*>(data)->Outputs) {
        if (output.Handle != nullptr && output.Name == name) {
            wl_output_destroy(output.Handle);
            output = Output{};
        }
    }
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// libwayland's own lines on stderr: none while a compositor is looked for (it says where a runtime
// directory is missing, which means only that there is no compositor to be found), as they were
// before once one is found.
void Quiet(const char* format, va_list arguments)
{
    char line[256];
    std::vsnprintf(line, sizeof(line), format, arguments);
    Trace("no Wayland compositor: %s", std::strtok(line, "\n"));
}

void ToStderr(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }

} // namespace

void Link::Lost() const
{
    const int error = wl_display_get_error(Display);
    char what[160];
    std::snprintf(what, sizeof(what), "lost the connection to the Wayland compositor (%s)",
                  std::strerror(error != 0 ? error : errno));
    WindowSystemLost(what);
}

bool Link::Dispatch() const
{
    const int dispatched =
        Queue != nullptr ? wl_display_dispatch_queue_pending(Display, Queue) : wl_display_dispatch_pending(Display);
    if (dispatched < 0) {
        Lost();
    }
    return dispatched > 0;
}

bool Link::ReadOnce(std::int64_t deadlineNs) const
{
    bool handled = false;
    while ((Queue != nullptr ? wl_display_prepare_read_queue(Display, Queue) : wl_display_prepare_read(Display)) != 0) {
        handled = Dispatch() || handled;
    }
    if (wl_display_flush(Display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(Display);
        Lost();
    }
    pollfd connection = {wl_display_get_fd(Display), POLLIN, 0};
    const int ready = handled ? 0 : PollUntil(&connection, 1, deadlineNs);
    if (ready > 0) {
        if (wl_display_read_events(Display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(Display);
    }
    return Dispatch() || handled || ready > 0;
}

bool Client::Open()
{
    // The compositor that WAYLAND_SOCKET or WAYLAND_DISPLAY names, as libwayland finds it.
    wl_log_set_handler_client(Quiet);
    Connection.Display = wl_display_connect(nullptr);
    wl_log_set_handler_client(ToStderr);
    if (Connection.Display == nullptr) {
        return false;
    }
    Registry = wl_display_get_registry(Connection.Display);
    wl_registry_add_listener(Registry, &RegistryListener, this);
    TheSeat.Owner = this;
    // The globals, then what the outputs and the seat say of themselves.
    if (wl_display_roundtrip(Connection.Display) < 0 || wl_display_roundtrip(Connection.Display) < 0 ||
        Compositor == nullptr || Shm == nullptr || WmBase == nullptr) {
        Trace("the compositor offers no %s", Compositor == nullptr ? "wl_compositor (version 3)"
                                             : Shm == nullptr      ? "wl_shm"
                                                                   : "xdg_wm_base");
        return false;
    }
    return true;
}

Client::~Client()
{
    if (Connection.Display == nullptr) {
        return;
    }
    TheSeat.Release();
    for (Output& output : Outputs) {
        if (output.Handle != nullptr) {
            wl_output_destroy(output.Handle);
        }
    }
    if (Viewporter != nullptr) {
        wp_viewporter_destroy(Viewporter);
    }
    if (FractionalScales != nullptr) {
        wp_fractional_scale_manager_v1_destroy(FractionalScales);
    }
    if (WmBase != nullptr) {
        xdg_wm_base_destroy(WmBase);
    }
    if (Shm != nullptr) {
        wl_shm_destroy(Shm);
    }
    if (Compositor != nullptr) {
        wl_compositor_destroy(Compositor);
    }
    if (Registry != nullptr) {
        wl_registry_destroy(Registry);
    }
    wl_display_disconnect(Connection.Display);
}

int Client::OutputScale() const
{
    int entered = 0;
    int any = 1;
    for (const Output& output : Outputs) {
        if (output.Handle != nullptr) {
            any = output.Scale > any ? output.Scale : any;
            if (output.Entered) {
                entered = output.Scale > entered ? output.Scale : entered;
            }
        }
    }
    return entered > 0 ? entered : any;
}

int Client::RefreshRate() const
{
    int entered = 0;
    int any = 0;
    for (const Output& output : Outputs) {
        if (output.Handle != nullptr) {
            any = any > 0 ? any : output.RefreshMhz;
            entered = entered > 0 || !output.Entered ? entered : output.RefreshMhz;
        }
    }
    const int millihertz = entered > 0 ? entered : any;
    return (millihertz + 500) / 1000;
}

} // namespace native::wayland
