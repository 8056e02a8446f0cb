// The process: its entry, its module handle, its end, and the stock objects of the graphics calls.
#define SDL_MAIN_HANDLED
#include "sdl_platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Handles to things that have no state here; only their identity matters.
struct Token {
    int Unused;
};
Token ProgramModule;
Token BlackBrush;

} // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    // The program is its only module.
    return lpModuleName == NULL ? reinterpret_cast<HMODULE>(&ProgramModule) : NULL;
}

void WINAPI ExitProcess(UINT uExitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // Gives the window system back what SDL holds (the pointer, the windows) before leaving.
    if (sdl_platform::SdlLoaded()) {
        SDL_Quit();
    }
    std::exit(static_cast<int>(uExitCode));
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    // Painting is left to the window system, which clears new windows to black.
    return i == BLACK_BRUSH ? &BlackBrush : NULL;
}

int main()
{
    WinMainCRTStartup();
    return 0; // not reached: the entry ends the process
}
