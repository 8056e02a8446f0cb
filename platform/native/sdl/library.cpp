// SDL2, loaded when the stand-in first calls it rather than as the program starts. The library
// brings some fifty others with it (sound, D-Bus, compression, X11 and Wayland helpers): 5 MB of
// memory and 6 to 7 ms before main on this machine, spent for nothing where the stand-in is its own
// Wayland client and never starts SDL's video. Each function of SDL's that the stand-in calls is
// defined here under SDL's own name (the compiler holds it to SDL's declaration) and calls SDL's,
// found in the library once, at its first call.
#include "sdl/sdl.h"

#include "trace.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/mman.h>

namespace native::sdl {

namespace {

void* Library = nullptr;

// What SDL's video start, the X connection and a route's frame allocate once the libraries are in
// is some 2 MB; libX11 aborts where some of its allocations fail (the keyboard mapping's reply in
// SDL's start), so where a limited address space leaves less than four times that, the program
// says so and ends before it starts SDL.
constexpr std::size_t StartingRoom = 8u << 20;

void CheckStartingRoom()
{
    void* room = mmap(nullptr, StartingRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        WindowSystemLost("out of memory");
    }
    munmap(room, StartingRoom);
}

// SDL's function of that name, SDL2 loaded at the first; the program cannot go on without it.
void* Resolve(const char* name)
{
    if (Library == nullptr) {
        Library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        // The program's main is its own (SDL_MAIN_HANDLED).
        if (auto ready = reinterpret_cast<void (*)()>(Library != nullptr ? dlsym(Library, "SDL_SetMainReady") : nullptr)) {
            ready();
            CheckStartingRoom();
        }
    }
    void* function = Library != nullptr ? dlsym(Library, name) : nullptr;
    if (function == nullptr) {
        std::fprintf(stderr, "%s: cannot call %s of SDL2: %s\n", program_invocation_short_name, name, dlerror());
        std::exit(1);
    }
    return function;
}

} // namespace

void QuitIfLoaded()
{
    // Gives the window system back what SDL holds (the pointer, the windows) before leaving.
    if (Library != nullptr) {
        SDL_Quit();
    }
}

} // namespace native::sdl

#define SDL_FORWARD(result, name, parameters, arguments)                                                              \
    extern "C" result SDLCALL name parameters                                                                          \
    {                                                                                                                  \
        using Function = result(SDLCALL*) parameters;                                                                  \
        static const Function sdl = reinterpret_cast<Function>(native::sdl::Resolve(#name));                          \
        return sdl arguments;                                                                                          \
    }

SDL_FORWARD(SDL_PixelFormat *, SDL_AllocFormat, (Uint32 pixel_format), (pixel_format))
SDL_FORWARD(SDL_Renderer *, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
SDL_FORWARD(SDL_Texture *, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
SDL_FORWARD(SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
SDL_FORWARD(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
SDL_FORWARD(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
SDL_FORWARD(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
SDL_FORWARD(void, SDL_FreeFormat, (SDL_PixelFormat *format), (format))
SDL_FORWARD(void *, SDL_GL_GetProcAddress, (const char *proc), (proc))
SDL_FORWARD(int, SDL_GL_GetSwapInterval, (void), ())
SDL_FORWARD(void, SDL_GL_UnloadLibrary, (void), ())
SDL_FORWARD(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
SDL_FORWARD(const char *, SDL_GetCurrentVideoDriver, (void), ())
SDL_FORWARD(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
SDL_FORWARD(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect))
SDL_FORWARD(const char *, SDL_GetError, (void), ())
SDL_FORWARD(SDL_Window *, SDL_GetKeyboardFocus, (void), ())
SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), ())
SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), ())
SDL_FORWARD(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info), (renderer, info))
SDL_FORWARD(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int *w, int *h), (renderer, w, h))
SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
SDL_FORWARD(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h))
SDL_FORWARD(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int *w, int *h), (window, w, h))
SDL_FORWARD(SDL_Surface *, SDL_GetWindowSurface, (SDL_Window * window), (window))
SDL_FORWARD(void *, SDL_GetWindowData, (SDL_Window * window, const char *name), (window, name))
SDL_FORWARD(SDL_Window *, SDL_GetWindowFromID, (Uint32 id), (id))
SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo * info), (window, info))
SDL_FORWARD(SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
SDL_FORWARD(void, SDL_HideWindow, (SDL_Window * window), (window))
SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
SDL_FORWARD(int, SDL_LockTexture, (SDL_Texture * texture, const SDL_Rect * rect, void **pixels, int *pitch), (texture, rect, pixels, pitch))
SDL_FORWARD(Uint32, SDL_MasksToPixelFormatEnum, (int bpp, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask), (bpp, Rmask, Gmask, Bmask, Amask))
SDL_FORWARD(Uint32, SDL_MapRGB, (const SDL_PixelFormat * format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
SDL_FORWARD(void, SDL_Quit, (void), ())
SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
SDL_FORWARD(void, SDL_RaiseWindow, (SDL_Window * window), (window))
SDL_FORWARD(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
SDL_FORWARD(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_Rect * dstrect), (renderer, texture, srcrect, dstrect))
SDL_FORWARD(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
SDL_FORWARD(int, SDL_RenderSetVSync, (SDL_Renderer* renderer, int vsync), (renderer, vsync))
SDL_FORWARD(SDL_bool, SDL_SetHint, (const char *name, const char *value), (name, value))
SDL_FORWARD(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
SDL_FORWARD(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode))
SDL_FORWARD(void *, SDL_SetWindowData, (SDL_Window * window, const char *name, void *userdata), (window, name, userdata))
SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
SDL_FORWARD(int, SDL_SetWindowInputFocus, (SDL_Window * window), (window))
SDL_FORWARD(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
SDL_FORWARD(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
SDL_FORWARD(int, SDL_ShowCursor, (int toggle), (toggle))
SDL_FORWARD(int, SDL_ShowMessageBox, (const SDL_MessageBoxData *messageboxdata, int *buttonid), (messageboxdata, buttonid))
SDL_FORWARD(void, SDL_ShowWindow, (SDL_Window * window), (window))
SDL_FORWARD(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
SDL_FORWARD(void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
SDL_FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
SDL_FORWARD(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect * rects, int numrects), (window, rects, numrects))
SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
