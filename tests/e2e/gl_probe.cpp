// Whether this display gives an OpenGL context, which the renderer route needs:
//     plasma_gl_probe
// Opens SDL's video as the programs would (SDL_VIDEODRIVER is honoured), makes a hidden GL window,
// prints its GL_RENDERER string and exits 0; prints the reason and exits 1 when there is no GL
// context to be had.
#include <SDL.h>

#include <cstdio>

namespace {

constexpr unsigned RendererName = 0x1F01; // GL_RENDERER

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
    std::printf("%s\n", name);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
