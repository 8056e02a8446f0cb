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
#include <utility>

namespace native::wayland {

namespace {

// A compositor is waited for as long as it answers: while the program waits on it (its globals,
// the toplevel's first size), it is asked every second whether it still does (a sync), and one
// that leaves that unanswered this long counts as gone. Slow ones answer within seconds.
constexpr std::int64_t AnswerWaitMs = 10000;
constexpr std::int64_t AskEveryMs = 1000;

void OnOutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      const char*, const char*, std::int32_t transform)
{
    Output& output = *static_cast<Output*>(data);
    // Bit 0 of the transform is set for the quarter turns (1, 3, 5 and 7). Width and height are
    // kept as the viewer sees them, whichever of geometry and mode comes first: a 1920 x 1080 mode
    // stored unturned becomes 1080 x 1920 when transform 1 arrives, and a mode arriving after it
    // is swapped as it is stored.
    const bool turned = (transform & 1) != 0; // 90 and 270 degrees, flipped or not
    if (turned != output.Turned) {
        output.Turned = turned;
        std::swap(output.ModeWidth, output.ModeHeight);
    }
}

void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                  std::int32_t refresh)
{
    // An output may list modes it is not using; those are passed over.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        Output& output = *static_cast<Output*>(data);
        output.RefreshMhz = refresh;
        output.ModeWidth = Bounded(output.Turned ? height : width, LargestSide);
        output.ModeHeight = Bounded(output.Turned ? width : height, LargestSide);
    }
}

// Nothing waits for this event, as each value counts from the moment it arrives. The entry must
// still be there, because libwayland aborts on an event whose listener is null.
void OnOutputDone(void*, wl_output*) {}

void OnOutputScale(void* data, wl_output*, std::int32_t factor)
{
    // A factor of zero or less counts as 1, so the scale is never below 1 here.
    static_cast<Output*>(data)->Scale = factor > 0 ? Bounded(factor, LargestScale) : 1;
}

void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener OutputListener = {OnOutputGeometry, OnOutputMode,        OnOutputDone,
                                           OnOutputScale,    OnOutputName,        OnOutputDescription};

// A compositor may treat a client that leaves pings unanswered as hung.
void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener WmBaseListener = {OnPing};

// Binds at the lower of the two versions, since asking for more than is offered is a protocol
// error: offered 6 and wanted 4 binds 4, offered 3 and wanted 4 binds 3.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

// Runs for the globals there at the start and for those announced later, such as an output plugged
// in. Of the compositor, shared memory, shell, scale manager and viewporter the first usable one
// is kept and further ones are ignored.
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
        // The output takes the first free entry; when all are taken it is left unbound. The
        // listener keeps the entry's address, so entries must not move while bound.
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
    // Only outputs are dropped when their global goes. Emptying the entry lets a later output use
    // it.
    for (Output& output : static_cast<Client*>(data)->Outputs) {
        if (output.Handle != nullptr && output.Name == name) {
            wl_output_destroy(output.Handle);
            output = Output{};
        }
    }
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// libwayland's own lines, to the trace: while a compositor is looked for (it says where a runtime
// directory is missing, which means only that there is no compositor to be found), and once one is
// found, on a connection that fails (a descriptor that could not be received, a protocol error):
// the program's one line says the connection is lost, and why.
void Quiet(const char* format, va_list arguments)
{
    char line[256];
    std::vsnprintf(line, sizeof(line), format, arguments);
    Trace("no Wayland compositor: %s", std::strtok(line, "\n"));
}

void TraceLibraryMessage(const char* format, va_list arguments)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, arguments);
    // Cuts at the first newline; with none, strcspn gives the length and the write falls on the
    // terminator.
    line[std::strcspn(line, "\n")] = '\0';
    Trace("libwayland: %s", line);
}

void OnAnswered(void* data, wl_callback* callback, std::uint32_t)
{
    // The callback is spent once answered, so it is destroyed here, and RoundTrip destroys only
    // one still unanswered.
    wl_callback_destroy(callback);
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener AnsweredListener = {OnAnswered};

// A round trip to the compositor, waited for as long as it answers within AnswerWaitMs; false where
// it did not, or the connection failed.
bool RoundTrip(wl_display* display)
{
    // The listener writes to this local, so no callback may outlive the call.
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &AnsweredListener, &answered);
    const std::int64_t deadline = AfterMs(AnswerWaitMs);
    bool failed = false;
    while (!answered && !failed) {
        // EAGAIN means only that the socket is full for now, and the next turn flushes again. The
        // dispatch may itself run OnAnswered, hence the test of answered before any waiting.
        failed = (wl_display_flush(display) < 0 && errno != EAGAIN) || wl_display_dispatch_pending(display) < 0;
        if (answered || failed) {
            break;
        }
        if (NowNs() >= deadline) {
            Trace("the compositor did not answer in %lld ms", static_cast<long long>(AnswerWaitMs));
            break;
        }
        pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
        // Dispatching only once the poll reports something keeps wl_display_dispatch from blocking
        // past the deadline. A poll that ends with nothing leads back to the deadline test above.
        failed = PollUntil(&connection, 1, deadline) > 0 && wl_display_dispatch(display) < 0;
    }
    if (!answered) {
        wl_callback_destroy(callback);
    }
    return answered;
}

} // namespace

void Link::Lost() const
{
    // The display's stored error comes first; where it has none, errno of the call that just
    // failed is reported. Callers must therefore come here directly after the failure.
    const int error = wl_display_get_error(Display);
    char what[160];
    std::snprintf(what, sizeof(what), "lost the connection to the Wayland compositor (%s)",
                  std::strerror(error != 0 ? error : errno));
    WindowSystemLost(what);
}

// Runs the listeners of events already read, without touching the socket; a null Queue stands for
// the default queue. True where at least one event was dispatched; a failure does not return.
bool Link::Dispatch() const
{
    const int dispatched =
        Queue != nullptr ? wl_display_dispatch_queue_pending(Display, Queue) : wl_display_dispatch_pending(Display);
    if (dispatched < 0) {
        Lost();
    }
    return dispatched > 0;
}

// One pass over the connection: run what is queued, send what is pending, wait until the deadline
// at most, read and dispatch. Where queued events were handled it neither waits nor reads, so that
// the caller can act on them first.
bool Link::ReadOnce(std::int64_t deadlineNs) const
{
    bool handled = false;
    // The prepare call fails as long as the queue holds events, so they are dispatched until it
    // succeeds. From then on the read must be either carried out or cancelled on each path, or
    // other readers of the display could block.
    while ((Queue != nullptr ? wl_display_prepare_read_queue(Display, Queue) : wl_display_prepare_read(Display)) != 0) {
        handled = Dispatch() || handled;
    }
    // Requests must leave before the wait, or the compositor would have nothing to answer.
    if (wl_display_flush(Display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(Display);
        Lost();
    }
    pollfd connection = {wl_display_get_fd(Display), POLLIN, 0};
    const int ready = handled ? 0 : PollUntil(&connection, 1, deadlineNs);
    if (ready > 0) {
        // Reading sorts the events into their queues and runs no listener; the Dispatch below does
        // that for ours.
        if (wl_display_read_events(Display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(Display);
    }
    // Dispatch stands first so that it is not skipped. True also where the data read was for
    // another queue, so a caller waiting for something particular must test for it.
    return Dispatch() || handled || ready > 0;
}

bool Client::Open()
{
    // The compositor that WAYLAND_SOCKET or WAYLAND_DISPLAY names, as libwayland finds it.
    wl_log_set_handler_client(Quiet);
    // A null name leaves the choice to libwayland. The quiet handler covers just this call.
    Connection.Display = wl_display_connect(nullptr);
    wl_log_set_handler_client(TraceLibraryMessage);
    if (Connection.Display == nullptr) {
        return false;
    }
    Registry = wl_display_get_registry(Connection.Display);
    wl_registry_add_listener(Registry, &RegistryListener, this);
    // Set before the round trips, which dispatch the registry's events and may bind the seat.
    TheSeat.Owner = this;
    // The globals, then what the outputs and the seat say of themselves.
    if (!RoundTrip(Connection.Display) || !RoundTrip(Connection.Display) || Compositor == nullptr || Shm == nullptr ||
        WmBase == nullptr) {
        Trace("the compositor offers no %s", Compositor == nullptr ? "wl_compositor (version 3)"
                                             : Shm == nullptr      ? "wl_shm"
                                                                   : "xdg_wm_base");
        // What was bound so far is left to the destructor.
        return false;
    }
    return true;
}

Client::~Client()
{
    // Without a connection nothing was bound, and there is nothing to free.
    if (Connection.Display == nullptr) {
        return;
    }
    TheSeat.Release();
    if (Asked != nullptr) {
        wl_callback_destroy(Asked);
    }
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
        // The shell must outlast its surfaces, as xdg-shell makes the reverse an error: the
        // toplevel has to be gone before the client.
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
    // Last, since the proxies destroyed above belong to this connection.
    wl_display_disconnect(Connection.Display);
}

// The largest scale among the outputs the window has entered, or among all bound ones while it has
// entered none; at least 1. With outputs of scale 1 and 2 it gives 2 at first, then 1 once the
// window is on the first output alone.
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

Point Client::OutputBounds() const
{
    Point entered;
    Point any;
    for (const Output& output : Outputs) {
        // An output that has not yet told its current mode has no size to count.
        if (output.Handle == nullptr || output.ModeWidth == 0 || output.ModeHeight == 0) {
            continue;
        }
        // Width and height grow separately, so the result may match no single output: 1920 x 1080
        // beside 1080 x 1920 gives 1920 x 1920.
        Point& bounds = output.Entered ? entered : any;
        bounds.x = output.ModeWidth > bounds.x ? output.ModeWidth : bounds.x;
        bounds.y = output.ModeHeight > bounds.y ? output.ModeHeight : bounds.y;
    }
    if (entered.x > 0) {
        return entered;
    }
    if (any.x > 0) {
        return any;
    }
    // With no size known, the bound is the largest side allowed, so it limits nothing further.
    return {LargestSide, LargestSide};
}

// Asks and judges in turn, at most one question being open. Asked at 5 s and answered at 5.2 s,
// the compositor is asked again from 6.2 s; left unanswered, the question ends the program at 15
// s. The answer is heard only when the connection is dispatched, so callers must keep reading it
// between calls.
void Client::CheckAnswering()
{
    if (Asked != nullptr) {
        if (NowNs() >= AskingDue()) {
            char what[96];
            std::snprintf(what, sizeof(what), "the Wayland compositor has not answered for %lld s",
                          static_cast<long long>(AnswerWaitMs / 1000));
            WindowSystemLost(what);
        }
        return;
    }
    if (NowNs() >= AskingDue()) {
        // Static because libwayland keeps the pointer to the listener, not a copy, until the
        // callback is destroyed.
        static const wl_callback_listener Listener = {[](void* data, wl_callback* callback, std::uint32_t) {
            Client& client = *static_cast<Client*>(data);
            wl_callback_destroy(callback);
            client.Asked = nullptr;
            // Counted anew from the answer, so the pause before the next question does not include
            // the wait for this one.
            client.AskedNs = NowNs();
        }};
        Asked = wl_display_sync(Connection.Display);
        wl_callback_add_listener(Asked, &Listener, this);
        AskedNs = NowNs();
        wl_display_flush(Connection.Display);
    }
}

// The time of the next step in CheckAnswering: giving up where a question is open, asking where
// none is. The waits are in milliseconds and the clock in nanoseconds, hence the factor. A poll
// that ends here wakes in time for that step.
std::int64_t Client::AskingDue() const { return AskedNs + (Asked != nullptr ? AnswerWaitMs : AskEveryMs) * 1'000'000; }

int Client::RefreshRate() const
{
    int entered = 0;
    int any = 0;
    for (const Output& output : Outputs) {
        if (output.Handle != nullptr) {
            // The first output with a known rate counts, not the fastest; one on which the window
            // lies goes before the others.
            any = any > 0 ? any : output.RefreshMhz;
            entered = entered > 0 || !output.Entered ? entered : output.RefreshMhz;
        }
    }
    const int millihertz = entered > 0 ? entered : any;
    // Rounds to whole hertz: 59940 gives 60440 / 1000 = 60. An unknown rate stays 0, as 500 / 1000
    // is 0.
    return (millihertz + 500) / 1000;
}

} // namespace native::wayland
