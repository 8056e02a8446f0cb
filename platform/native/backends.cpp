#include "backends.h"

#include "none/none.h"
#include "sdl/sdl.h"
#include "trace.h"
#include "wayland/framebuffer.h"
#include "wayland/wayland.h"
#include "win32/face.h"

#include <cstdlib>
#include <cstring>

namespace native {

namespace {

// --- The back ends, tried in turn ------------------------------------------------------------------

// What the back ends tried so far found out, for the next.
struct Probe {
    const char* Requested = nullptr; // SDL_VIDEODRIVER, where it is set
    bool CompositorFit = false;      // a compositor answered, with what a toplevel needs (xdg-shell, shared memory)
};

const char* ForcedRoute() { return Set("PLASMA_SDL_ROUTE") ? std::getenv("PLASMA_SDL_ROUTE") : nullptr; }

// Whether the renderer route may be opened: forced, or where a GPU could draw.
bool RendererMayOpen()
{
    const char* wanted = ForcedRoute();
    return wanted != nullptr ? std::strcmp(wanted, "renderer") == 0 : sdl::GpuMayDraw();
}

// The own Wayland client, where Wayland is the driver wanted and the renderer route will not be
// tried. Connecting tells whether a compositor can be reached (WAYLAND_SOCKET or WAYLAND_DISPLAY,
// as libwayland reads them) and whether it has what a toplevel needs. For tests and comparisons,
// PLASMA_SDL_OWN_WAYLAND=0 leaves the window to SDL's Wayland driver, as where a GPU can draw.
std::unique_ptr<BackEnd> OpenOwnClient(Probe& probe)
{
    if (probe.Requested != nullptr && std::strcmp(probe.Requested, "wayland") != 0) {
        return nullptr;
    }
    const char* own = std::getenv("PLASMA_SDL_OWN_WAYLAND");
    const bool kept = !RendererMayOpen() && !(own != nullptr && std::strcmp(own, "0") == 0);
    // A socket handed over by descriptor serves one connection: SDL's, where the client is not kept.
    if (!kept && Set("WAYLAND_SOCKET")) {
        probe.CompositorFit = true;
        return nullptr;
    }
    std::unique_ptr<BackEnd> client = wayland::ConnectOwnClient();
    probe.CompositorFit = client != nullptr;
    if (!kept) {
        return nullptr;
    }
    if (client != nullptr) {
        // Tests and benchmarks parse this line: keep its form.
        Trace("video driver wayland");
        Trace("the stand-in's own Wayland client: SDL's video not started, no GL loaded");
    }
    return client;
}

std::unique_ptr<BackEnd> OpenSdl(Probe& probe) { return sdl::StartVideo(probe.Requested, probe.CompositorFit); }

std::unique_ptr<BackEnd> OpenNoDisplay(Probe&) { return none::NoDisplay(); }

// Each back end's routes, best first: the GPU where it syncs; the X server scaling the frame; the
// frame scaled here, into the memory the window system shows (on X11 an image shared with the
// server; SDL's window framebuffer; buffers on SDL's Wayland window; a texture of a renderer).
const Route OwnClientRoutes[] = {{"framebuffer", wayland::OpenFramebuffer}};
const Route SdlRoutes[] = {
    {"renderer", sdl::OpenRenderer},
    {"xrender", sdl::OpenXRender},
    {"framebuffer", sdl::OpenX11Framebuffer},
    {"framebuffer", sdl::OpenWindowFramebuffer},
    {"framebuffer", sdl::OpenWaylandFramebuffer},
    {"framebuffer", sdl::OpenTextureFramebuffer},
};

struct Entry {
    std::unique_ptr<BackEnd> (*Open)(Probe& probe);
    std::span<const Route> Routes;
};
const Entry BackEnds[] = {{OpenOwnClient, OwnClientRoutes}, {OpenSdl, SdlRoutes}, {OpenNoDisplay, {}}};

struct Chosen {
    std::unique_ptr<BackEnd> Back;
    const Entry* From = nullptr;
};
// Never destroyed, nor the route below: as the process ends (also from Xlib's handler of a
// connection that is gone) nothing may talk to the window system again.
Chosen& Choice = *new Chosen;

void Choose()
{
    Probe probe;
    probe.Requested = Set("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : nullptr;
    for (const Entry& entry : BackEnds) {
        if ((Choice.Back = entry.Open(probe)) != nullptr) {
            Choice.From = &entry;
            break;
        }
    }
    Choice.Back->ShowPointer(CursorCount >= 0);
}

// --- The route ---------------------------------------------------------------------------------------

struct Presenting {
    DisplayWindow* Window = nullptr;
    int Depth = 0;
    std::size_t Index = 0; // of the route in the back end's list
    std::unique_ptr<Presenter> Current;
    bool Forced = false;
    bool TakenAnew = false; // the next present repaints the whole window
    bool PresentedSinceWait = false;
    bool Settled = false; // seen on the screen once
};
Presenting& Picture = *new Presenting;

bool Take(std::size_t index)
{
    const Route& route = Choice.From->Routes[index];
    Picture.Current = route.Open(*Picture.Window, Picture.Depth, Picture.Forced);
    if (Picture.Current == nullptr) {
        return false;
    }
    Picture.Index = index;
    Picture.TakenAnew = true;
    Picture.PresentedSinceWait = false;
    Picture.Settled = false;
    // Tests and benchmarks parse this line: keep its form.
    Trace("route %s", route.Name);
    return true;
}

// Takes the first route that opens from that place in the list on, of that name where one is given.
bool TakeFrom(std::size_t first, const char* name)
{
    const std::span<const Route> routes = Choice.From->Routes;
    for (std::size_t i = first; i < routes.size(); ++i) {
        if ((name == nullptr || std::strcmp(routes[i].Name, name) == 0) && Take(i)) {
            return true;
        }
    }
    return false;
}

} // namespace

BackEnd& WindowSystem()
{
    if (Choice.Back == nullptr) {
        Choose();
    }
    return *Choice.Back;
}

bool WindowSystemDisplays()
{
    WindowSystem();
    return !Choice.From->Routes.empty();
}

void LeaveWindowSystem() { sdl::QuitIfLoaded(); }

void PumpWindowSystem(bool framesShown)
{
    WindowSystem().Pump(framesShown && Picture.Current != nullptr && Picture.Current->ReadsConnectionEachFrame());
}

bool OpenPresenter(DisplayWindow& window, int depth)
{
    ClosePresenter();
    Picture.Window = &window;
    Picture.Depth = depth;
    const char* wanted = ForcedRoute();
    Picture.Forced = wanted != nullptr;
    if (!TakeFrom(0, wanted)) {
        if (wanted != nullptr) {
            Trace("route %s cannot be opened here", wanted);
        }
        Picture = Presenting{};
        return false;
    }
    return true;
}

void ClosePresenter() { Picture = Presenting{}; }

// The renderer is chosen for its sync alone: where that does not keep to the display, the next
// route presents more cheaply and the clock paces.
bool SettlePresenter()
{
    if (Picture.Current == nullptr || Picture.Settled) {
        return false;
    }
    Picture.Settled = true;
    if (Picture.Current->Settle() || Picture.Forced) {
        return false;
    }
    const std::size_t next = Picture.Index + 1;
    Picture.Current = nullptr;
    TakeFrom(next, nullptr);
    return true;
}

void Present(const Frame& frame, bool repaintAll)
{
    if (Picture.Current == nullptr) {
        return;
    }
    Picture.Current->Present(frame, repaintAll || Picture.TakenAnew);
    Picture.TakenAnew = false;
    Picture.PresentedSinceWait = true;
}

std::uint8_t* PresenterCanvas(int depth, LONG pitch)
{
    return Picture.Current != nullptr ? Picture.Current->Canvas(depth, pitch) : nullptr;
}

void AwaitCanvasRead()
{
    if (Picture.Current != nullptr) {
        Picture.Current->AwaitRead();
    }
}

bool BlankReachedByPresenting()
{
    const bool reached = Picture.Current != nullptr && Picture.Current->PresentWaitsForBlank() && Picture.PresentedSinceWait;
    Picture.PresentedSinceWait = false;
    return reached;
}

Presenter* PresenterAwaitingDisplay()
{
    return Picture.Current != nullptr && Picture.Current->AwaitsDisplay() ? Picture.Current.get() : nullptr;
}

} // namespace native
