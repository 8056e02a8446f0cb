/*
 * Writes the program's own lines to stderr: trace lines, switched on by an environment variable,
 * and a last line after which the process ends.
 */
#include "trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace native {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

void Trace(const char* format, ...)
{
    // Read once, at the first call: setting the variable later changes nothing.
    static const bool enabled = Set("PLASMA_SDL_TRACE");
    if (!enabled) {
        return;
    }
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // A longer message is cut to 511 characters.
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "plasma-sdl: %s\n", line);
}

void WindowSystemLost(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
    std::fflush(stderr);
    // Not SDL_Quit: it would talk to the connection that is gone.
    _exit(1);
}

} // namespace native
