# 32-bit Windows, cross-built with Debian's i686 MinGW-w64 (g++-mingw-w64-i686). The programs
# compile against the toolchain's own windows.h and ddraw.h and link its import libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles in SSE2 registers, each operation rounded to double as on the native build; the x87
# would keep 64-bit mantissas between steps. Windows aligns the stack of a 32-bit thread or a
# callback to 4 bytes only, so functions that need more realign it themselves.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")

# Every program names the system libraries it links; none are added behind its back.
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked into every C++ program")
