// Which route presents the frame: the first in the fallback order that opens, or the one the
// diagnostic PLASMA_SDL_ROUTE names (then no other), and the next one once the renderer's sync
// turns out not to keep to the display.
#include "stand_in.h"

#include <cstdlib>
#include <cstring>

namespace sdl_platform {

namespace {

// Best first: the GPU where it syncs; the X server scaling the frame; the frame scaled here.
const PresentingRoute* const FallbackOrder[] = {&RendererRoute, &XRenderRoute, &FramebufferRoute};

struct ChooserState {
    SDL_Window* Window = nullptr;
    int Depth = 0;
    const PresentingRoute* Current = nullptr;
    bool Forced = false;
    bool RepaintAll = true;
    bool PresentedSinceWait = false;
};
ChooserState Chosen;

bool Take(const PresentingRoute& route)
{
    if (!route.Open(Chosen.Window, Chosen.Depth, Chosen.Forced)) {
        return false;
    }
    Chosen.Current = &route;
    Chosen.RepaintAll = true;
    Chosen.PresentedSinceWait = false;
    Trace("route %s", route.Name);
    return true;
}

// Takes the first route that opens, from the given place in the fallback order on.
bool TakeFrom(std::size_t first)
{
    for (std::size_t i = first; i < std::size(FallbackOrder); ++i) {
        if (Take(*FallbackOrder[i])) {
            return true;
        }
    }
    return false;
}

const PresentingRoute* RouteNamed(const char* name)
{
    for (const PresentingRoute* route : FallbackOrder) {
        if (std::strcmp(route->Name, name) == 0) {
            return route;
        }
    }
    return nullptr;
}

// The renderer is chosen for its sync alone: where that does not keep to the display, the next
// route presents more cheaply and the clock paces.
void FallBackFromRenderer()
{
    Chosen.Current->Close();
    Chosen.Current = nullptr;
    TakeFrom(1);
}

const char* ForcedRoute()
{
    const char* wanted = std::getenv("PLASMA_SDL_ROUTE");
    return wanted != nullptr && wanted[0] != '\0' ? wanted : nullptr;
}

} // namespace

bool RendererMayOpen()
{
    const char* wanted = ForcedRoute();
    return wanted != nullptr ? std::strcmp(wanted, RendererRoute.Name) == 0 : GpuMayDraw();
}

bool OpenPresenter(SDL_Window* window, int depth)
{
    ClosePresenter();
    Chosen.Window = window;
    Chosen.Depth = depth;
    if (const char* wanted = ForcedRoute()) {
        Chosen.Forced = true;
        const PresentingRoute* route = RouteNamed(wanted);
        if (route == nullptr || !Take(*route)) {
            Trace("route %s cannot be opened here", wanted);
            Chosen = ChooserState{};
            return false;
        }
        return true;
    }
    if (!TakeFrom(0)) {
        Chosen = ChooserState{};
        return false;
    }
    return true;
}

void ClosePresenter()
{
    if (Chosen.Current != nullptr) {
        Chosen.Current->Close();
    }
    Chosen = ChooserState{};
}

void Present(const Frame& frame)
{
    if (Chosen.Current == nullptr) {
        return;
    }
    Chosen.Current->Present(&frame, Chosen.RepaintAll);
    Chosen.RepaintAll = false;
    Chosen.PresentedSinceWait = true;
}

std::uint8_t* LendSurfaceMemory(int depth, LONG pitch)
{
    // Asked as the mode is set: a route that replaces the renderer later (which lends none) shows
    // the surface's own memory.
    if (Chosen.Current == nullptr || Chosen.Current->LendMemory == nullptr) {
        return nullptr;
    }
    return Chosen.Current->LendMemory(depth, pitch);
}

void ReclaimSurfaceMemory()
{
    if (Chosen.Current != nullptr && Chosen.Current->Reclaim != nullptr) {
        Chosen.Current->Reclaim();
    }
}

bool PresentingReadsConnection() { return Chosen.Current != nullptr && Chosen.Current->ReadsConnectionEachFrame; }

void RepaintAll() { Chosen.RepaintAll = true; }

bool WaitedForBlankByPresenting()
{
    if (Chosen.Current == nullptr) {
        return false;
    }
    if (Chosen.Current->WaitForRefresh != nullptr && Chosen.Current->WaitForRefresh()) {
        Chosen.PresentedSinceWait = false;
        return true;
    }
    if (!Chosen.Current->WaitsForBlank()) {
        if (Chosen.Current == &RendererRoute && !Chosen.Forced) {
            FallBackFromRenderer();
        }
        return false;
    }
    // The last present returned as the refresh began; without one, present to wait for it.
    if (!Chosen.PresentedSinceWait) {
        Chosen.Current->Present(nullptr, false);
    }
    Chosen.PresentedSinceWait = false;
    return true;
}

} // namespace sdl_platform
