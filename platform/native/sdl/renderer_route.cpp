// The renderer route: a streaming texture scaled by the GPU, presenting waiting for the driver's
// vertical sync. It is only worth its start-up (loading a GL driver takes a tenth of a second and
// tens of megabytes) where the driver draws in hardware and truly syncs, so it is not even tried
// where no GPU can be reached; once open, its sync is timed before it is relied on.
#include "stand_in.h"

#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace sdl_platform {

namespace {

enum class Sync { Untimed, Kept, NotKept };

struct RendererState {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    Sync Blank = Sync::Untimed;
};
RendererState Gpu;

bool SoftwareRasterizer(const char* name)
{
    static const char* const Names[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"};
    for (const char* known : Names) {
        if (name != nullptr && std::strstr(name, known) != nullptr) {
            return true;
        }
    }
    return false;
}

bool GpuDeviceExists()
{
    if (access("/dev/nvidiactl", F_OK) == 0) {
        return true;
    }
    DIR* devices = opendir("/dev/dri");
    if (devices == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(devices)) {
        found = found || std::strncmp(entry->d_name, "card", 4) == 0 || std::strncmp(entry->d_name, "renderD", 7) == 0;
    }
    closedir(devices);
    return found;
}

} // namespace

bool GpuMayDraw()
{
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return (software == nullptr || software[0] == '\0' || std::strcmp(software, "0") == 0) && GpuDeviceExists();
}

namespace {

// Whether a GL driver could draw in hardware here, judged without loading one: a GPU, and on X11
// a server that lets clients render directly.
bool HardwareGlPossible(SDL_Window* window)
{
    if (!GpuMayDraw()) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        int opcode = 0;
        int eventBase = 0;
        int errorBase = 0;
        Display* connection = info.info.x11.display;
        return XQueryExtension(connection, "DRI3", &opcode, &eventBase, &errorBase) ||
               XQueryExtension(connection, "DRI2", &opcode, &eventBase, &errorBase) ||
               XQueryExtension(connection, "NV-GLX", &opcode, &eventBase, &errorBase);
    }
    return true;
}

// A renderer that draws in hardware and whose vertical sync is the driver's own, not SDL's imitation
// with sleeps; forced, any GL renderer will do.
bool Suitable(SDL_Renderer* renderer, bool forced)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) {
        return false;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return true; // opengl and opengles2 alike
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* rasterizer = getString != nullptr ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    Trace("renderer %s on %s, swap interval %d", info.name, rasterizer != nullptr ? rasterizer : "?",
          SDL_GL_GetSwapInterval());
    // A swap interval of 0 means SDL only imitates the sync with sleeps.
    return forced || (SDL_GL_GetSwapInterval() != 0 && !SoftwareRasterizer(rasterizer));
}

void Close()
{
    if (Gpu.Texture != nullptr) {
        SDL_DestroyTexture(Gpu.Texture);
    }
    if (Gpu.Renderer != nullptr) {
        SDL_DestroyRenderer(Gpu.Renderer);
    }
    Gpu = RendererState{};
}

bool Open(SDL_Window* window, int, bool forced)
{
    if (window == nullptr || (!forced && !HardwareGlPossible(window))) {
        Trace("renderer not tried: no GPU to draw with");
        return false;
    }
    Gpu.Window = window;
    constexpr Uint32 Flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (PreferScreenVisualForGl(window)) {
        Gpu.Renderer = SDL_CreateRenderer(window, -1, Flags);
        ForgetVisualForGl();
    }
    if (Gpu.Renderer == nullptr) {
        Gpu.Renderer = SDL_CreateRenderer(window, -1, Flags);
    }
    RenewWindowState(window);
    if (Gpu.Renderer == nullptr || !Suitable(Gpu.Renderer, forced)) {
        Close();
        return false;
    }
    Gpu.Texture = SDL_CreateTexture(Gpu.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ModeWidth,
                                    ModeHeight);
    if (Gpu.Texture == nullptr) {
        Close();
        return false;
    }
    return true;
}

void Present(const Frame* frame, bool)
{
    void* pixels = nullptr;
    int pitch = 0;
    if (frame != nullptr && SDL_LockTexture(Gpu.Texture, nullptr, &pixels, &pitch) == 0) {
        CopyAsXrgb(*frame, static_cast<std::uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(Gpu.Texture);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(Gpu.Renderer, &width, &height);
    const SDL_Rect picture = PictureRect(width, height);
    // The whole window every time: the renderer's back buffers hold nothing to keep.
    SDL_SetRenderDrawColor(Gpu.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Gpu.Renderer);
    SDL_RenderCopy(Gpu.Renderer, Gpu.Texture, nullptr, &picture);
    SDL_RenderPresent(Gpu.Renderer);
}

// Times a few presents once the window is on the screen: the driver's sync keeps to the display's
// period; SDL's imitation of it sleeps whole milliseconds, and a driver that ignores the request
// does not wait at all.
bool SyncKeepsToRefresh()
{
    const int refresh = RefreshRate(Gpu.Window);
    constexpr int Samples = 12;
    double intervals[Samples];
    Present(nullptr, false);
    Uint64 before = SDL_GetPerformanceCounter();
    for (double& interval : intervals) {
        Present(nullptr, false);
        const Uint64 after = SDL_GetPerformanceCounter();
        interval = static_cast<double>(after - before) / static_cast<double>(SDL_GetPerformanceFrequency());
        before = after;
    }
    std::sort(std::begin(intervals), std::end(intervals));
    const double median = intervals[Samples / 2];
    const bool keeps = refresh > 0 && std::abs(median * refresh - 1.0) < 0.02;
    Trace("driver sync: median present interval %.3f ms at %d Hz: %s", median * 1000.0, refresh,
          keeps ? "kept" : "not kept");
    return keeps;
}

bool WaitsForBlank()
{
    if (Gpu.Blank == Sync::Untimed) {
        Gpu.Blank = SyncKeepsToRefresh() ? Sync::Kept : Sync::NotKept;
        if (Gpu.Blank == Sync::NotKept) {
            // Kept on (forced), the renderer presents at once and the clock paces.
            SDL_RenderSetVSync(Gpu.Renderer, 0);
        }
    }
    return Gpu.Blank == Sync::Kept;
}

} // namespace

const PresentingRoute RendererRoute = {"renderer", Open, Present, WaitsForBlank, Close, nullptr, nullptr, false,
                                       nullptr};

} // namespace sdl_platform
