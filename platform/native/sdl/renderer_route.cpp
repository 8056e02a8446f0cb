// The renderer route: a streaming texture scaled by the GPU, presenting waiting for the driver's
// vertical sync. It is only worth its start-up (loading a GL driver takes a tenth of a second and
// tens of megabytes) where the driver draws in hardware and truly syncs, so it is not even tried
// where no GPU can be reached; once open, its sync is timed before it is relied on.
#include "sdl/sdl.h"

#include "sdl/visuals.h"
#include "sdl/window.h"
#include "trace.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace native::sdl {

namespace {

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

// Whether a GL driver could draw in hardware here, judged without loading one: a GPU, and on X11
// a server that lets clients render directly.
bool HardwareGlPossible(const Window& window)
{
    if (!GpuMayDraw()) {
        return false;
    }
    if (Display* connection = window.X11Connection) {
        int opcode = 0;
        int eventBase = 0;
        int errorBase = 0;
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

class Renderer final : public Presenter {
public:
    explicit Renderer(Window& window) : Shown(window) {}
    ~Renderer() override;
    bool Open(bool forced);

    void Present(const Frame& frame, bool) override { Show(&frame); }
    bool Settle() override;
    bool PresentWaitsForBlank() const override { return SyncKept; }

private:
    // Null frame: the last one once more.
    void Show(const Frame* frame);
    bool SyncKeepsToRefresh();

    Window& Shown;
    SDL_Renderer* Gpu = nullptr;
    SDL_Texture* Texture = nullptr;
    bool SyncKept = false;
};

Renderer::~Renderer()
{
    if (Texture != nullptr) {
        SDL_DestroyTexture(Texture);
    }
    if (Gpu != nullptr) {
        SDL_DestroyRenderer(Gpu);
    }
}

bool Renderer::Open(bool forced)
{
    constexpr Uint32 Flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (PreferScreenVisualForGl(Shown)) {
        Gpu = SDL_CreateRenderer(Shown.Sdl, -1, Flags);
        ForgetVisualForGl();
    }
    if (Gpu == nullptr) {
        Gpu = SDL_CreateRenderer(Shown.Sdl, -1, Flags);
    }
    Shown.Renew();
    if (Gpu == nullptr || !Suitable(Gpu, forced)) {
        return false;
    }
    Texture = SDL_CreateTexture(Gpu, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ModeWidth, ModeHeight);
    return Texture != nullptr;
}

void Renderer::Show(const Frame* frame)
{
    void* pixels = nullptr;
    int pitch = 0;
    if (frame != nullptr && SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
        CopyAsXrgb(*frame, static_cast<std::uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(Texture);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(Gpu, &width, &height);
    const Rect place = PictureRect(width, height);
    const SDL_Rect picture = {place.x, place.y, place.w, place.h};
    // The whole window every time: the renderer's back buffers hold nothing to keep.
    SDL_SetRenderDrawColor(Gpu, 0, 0, 0, 255);
    SDL_RenderClear(Gpu);
    SDL_RenderCopy(Gpu, Texture, nullptr, &picture);
    SDL_RenderPresent(Gpu);
}

// Times a few presents once the window is on the screen: the driver's sync keeps to the display's
// period; SDL's imitation of it sleeps whole milliseconds, and a driver that ignores the request
// does not wait at all.
bool Renderer::SyncKeepsToRefresh()
{
    const int refresh = Shown.RefreshRate();
    constexpr int Samples = 12;
    double intervals[Samples];
    Show(nullptr);
    Uint64 before = SDL_GetPerformanceCounter();
    for (double& interval : intervals) {
        Show(nullptr);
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

bool Renderer::Settle()
{
    SyncKept = SyncKeepsToRefresh();
    if (!SyncKept) {
        // Kept on (forced), the renderer presents at once and the clock paces.
        SDL_RenderSetVSync(Gpu, 0);
    }
    return SyncKept;
}

} // namespace

bool GpuMayDraw()
{
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return (software == nullptr || software[0] == '\0' || std::strcmp(software, "0") == 0) && GpuDeviceExists();
}

std::unique_ptr<Presenter> OpenRenderer(DisplayWindow& shown, int, bool forced)
{
    auto& window = static_cast<Window&>(shown);
    if (!forced && !HardwareGlPossible(window)) {
        Trace("renderer not tried: no GPU to draw with");
        return nullptr;
    }
    auto route = std::make_unique<Renderer>(window);
    if (!route->Open(forced)) {
        return nullptr;
    }
    return route;
}

} // namespace native::sdl
