// What the stand-in says of itself: its trace, and the one line with which it ends where the window
// system went away.
#pragma once

namespace native {

// With PLASMA_SDL_TRACE set, notable events of the stand-in go to stderr, each line starting
// "plasma-sdl: ". Tests and benchmarks parse some of them; each of those is marked where it is
// printed, and keeps its exact form.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The window system went away (the X server or the compositor), or what the picture needs of it
// cannot be had (memory for it): says so in one line on stderr and ends the process with exit code
// 1, touching nothing of the connection, which may be dead.
[[noreturn]] void WindowSystemLost(const char* what);
// Whether the environment variable is set and not empty.
bool Set(const char* name);

} // namespace native
