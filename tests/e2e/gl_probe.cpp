// Whether this display gives an OpenGL context drawn in hardware, the one the renderer route needs:
//     plasma_gl_probe
// Opens SDL's video as the programs would (SDL_VIDEODRIVER is honoured), makes a hidden GL window,
// prints "hardware NAME" or "software NAME" with the GL_RENDERER string and exits 0; exits 1 with
// the reason when there is no GL context at all.
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned RendererName = 0x1F01; // GL_RENDERER

bool Software(const char* name)
{
    static const char* const Rasterizers[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"};
    for (const char* rasterizer : Rasterizers) {
        if (std::strstr(name, rasterizer) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = context != nullptr ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(RendererName)) : nullptr;
    if (name == nullptr) {
        std::printf("no GL context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::printf("%s %s\n", Software(name) ? "software" : "hardware", name);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
