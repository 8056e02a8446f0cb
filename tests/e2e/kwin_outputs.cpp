// KWin's outputs, as a display settings panel changes them, through KDE's output management.
//
//   plasma_kwin_outputs list                 one line an output: NAME enabled|disabled WxH SCALE,
//                                            the current mode in device pixels
//   plasma_kwin_outputs NAME scale S         sets the output's scale (1.5: 1.5), and waits until
//   plasma_kwin_outputs NAME enable|disable  KWin has applied it or refused (exit code 1)
#include <wayland-client.h>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One mode a device offers. The size arrives in a later event than the handle, so it stays 0x0
// until OnModeSize has run.
struct Mode {
    kde_output_device_mode_v2* Handle;
    int Width = 0;
    int Height = 0;
};

// One output as its events describe it. The defaults stand until the events arrive, so the fields
// are to be read only after main's second roundtrip. Current is the handle of a mode, not a Mode:
// the size is found by looking for that handle in Modes.
struct Device {
    kde_output_device_v2* Handle = nullptr;
    std::string Name;
    bool Enabled = false;
    double Scale = 1;
    kde_output_device_mode_v2* Current = nullptr;
    std::vector<Mode*> Modes;
};

// Pointers, not values: each Device's address is its listener's data, and a vector of values would
// move them as it grows. The same holds for Device::Modes.
std::vector<Device*> Devices;
kde_output_management_v2* Management = nullptr;

// Fills the listener slots of events that don't matter here. libwayland aborts on an event whose
// slot is null, so each needs a function, and the arguments spelled out must match that event's
// signature.
template <typename... Arguments>
void Ignore(Arguments...)
{
}

void OnModeSize(void* data, kde_output_device_mode_v2*, int32_t width, int32_t height)
{
    static_cast<Mode*>(data)->Width = width;
    static_cast<Mode*>(data)->Height = height;
}

// The slots are matched to events by position, so their order is the protocol's.
const kde_output_device_mode_v2_listener ModeListener = {
    OnModeSize,
    Ignore<void*, kde_output_device_mode_v2*, int32_t>,
    Ignore<void*, kde_output_device_mode_v2*>,
    Ignore<void*, kde_output_device_mode_v2*>,
};

// The event brings a new object. Its listener is set here, before the next event is dispatched, or
// the mode's size would be lost.
void OnMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* handle)
{
    auto* mode = new Mode{handle};
    kde_output_device_mode_v2_add_listener(handle, &ModeListener, mode);
    static_cast<Device*>(data)->Modes.push_back(mode);
}

void OnCurrentMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode)
{
    static_cast<Device*>(data)->Current = mode;
}

// The scale travels as 24.8 fixed point: 1.5 comes as 384, which is 384 / 256.
void OnScale(void* data, kde_output_device_v2*, wl_fixed_t factor)
{
    static_cast<Device*>(data)->Scale = wl_fixed_to_double(factor);
}

void OnEnabled(void* data, kde_output_device_v2*, int32_t enabled) { static_cast<Device*>(data)->Enabled = enabled != 0; }

// The string belongs to the event and lasts only for this call; the assignment copies it.
void OnName(void* data, kde_output_device_v2*, const char* name) { static_cast<Device*>(data)->Name = name; }

const kde_output_device_v2_listener DeviceListener = {
    Ignore<void*, kde_output_device_v2*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t>,
    OnCurrentMode,
    OnMode,
    Ignore<void*, kde_output_device_v2*>,
    OnScale,
    Ignore<void*, kde_output_device_v2*, const char*>,
    OnEnabled,
    Ignore<void*, kde_output_device_v2*, const char*>,
    Ignore<void*, kde_output_device_v2*, const char*>,
    Ignore<void*, kde_output_device_v2*, const char*>,
    Ignore<void*, kde_output_device_v2*, uint32_t>,
    Ignore<void*, kde_output_device_v2*, uint32_t>,
    Ignore<void*, kde_output_device_v2*, uint32_t>,
    Ignore<void*, kde_output_device_v2*, uint32_t>,
    OnName,
};

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
        auto* device = new Device;
        // Binds version 2 at most, so that KWin sends no event newer than the listener's last
        // slot, OnName.
        device->Handle = static_cast<kde_output_device_v2*>(
            wl_registry_bind(registry, name, &kde_output_device_v2_interface, version < 2 ? version : 2));
        kde_output_device_v2_add_listener(device->Handle, &DeviceListener, device);
        Devices.push_back(device);
    } else if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        Management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
    }
}

const wl_registry_listener RegistryListener = {OnGlobal, Ignore<void*, wl_registry*, uint32_t>};

// Stays -1 while no answer has come; main dispatches events until a configuration listener changes
// it.
int Outcome = -1; // 0 applied, 1 failed

const kde_output_configuration_v2_listener ConfigurationListener = {
    [](void*, kde_output_configuration_v2*) { Outcome = 0; },
    [](void*, kde_output_configuration_v2*) { Outcome = 1; },
};

int Usage(const char* name)
{
    std::fprintf(stderr, "usage: %s list | NAME scale S | NAME enable | NAME disable\n", name);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return Usage(argv[0]);
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no Wayland display\n", argv[0]);
        return 2;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, nullptr);
    // The first roundtrip brings the globals, which OnGlobal binds; the second brings the events
    // those binds cause, with the modes and their sizes.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (std::strcmp(argv[1], "list") == 0) {
        for (const Device* device : Devices) {
            // An output without a current mode is listed as 0x0.
            int width = 0;
            int height = 0;
            for (const Mode* mode : device->Modes) {
                if (mode->Handle == device->Current) {
                    width = mode->Width;
                    height = mode->Height;
                }
            }
            std::printf("%s %s %dx%d %g\n", device->Name.c_str(), device->Enabled ? "enabled" : "disabled", width,
                        height, device->Scale);
        }
        return 0;
    }
    // A missing management global is reported before a missing argument; both exit with 2. The
    // list above needs no management, so it comes first.
    if (argc < 3 || Management == nullptr) {
        return Management == nullptr ? (std::fprintf(stderr, "%s: no output management\n", argv[0]), 2) : Usage(argv[0]);
    }
    Device* device = nullptr;
    for (Device* each : Devices) {
        // Keeps the earlier match when this name differs; of two equal names the last would win.
        device = each->Name == argv[1] ? each : device;
    }
    if (device == nullptr) {
        std::fprintf(stderr, "%s: no output named %s\n", argv[0], argv[1]);
        return 2;
    }
    // The configuration only gathers changes: nothing happens to the output before apply, so the
    // Usage return below leaves it as it was.
    kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(Management);
    kde_output_configuration_v2_add_listener(configuration, &ConfigurationListener, nullptr);
    // A scale without its number, or with more after it, matches neither branch and ends in Usage.
    if (std::strcmp(argv[2], "scale") == 0 && argc == 4) {
        kde_output_configuration_v2_scale(configuration, device->Handle, wl_fixed_from_double(std::atof(argv[3])));
    } else if (std::strcmp(argv[2], "enable") == 0 || std::strcmp(argv[2], "disable") == 0) {
        kde_output_configuration_v2_enable(configuration, device->Handle, std::strcmp(argv[2], "enable") == 0);
    } else {
        return Usage(argv[0]);
    }
    kde_output_configuration_v2_apply(configuration);
    // Dispatch blocks until events come and returns -1 when the connection fails. Outcome is then
    // still -1, which the test below counts as a failure too.
    while (Outcome < 0 && wl_display_dispatch(display) >= 0) {
    }
    if (Outcome != 0) {
        std::fprintf(stderr, "%s: KWin did not apply the change\n", argv[0]);
        return 1;
    }
    wl_display_roundtrip(display);
    return 0;
}
