# WebAssembly with Debian's clang 14: the wasm32-wasi target, its C library (wasi-libc) for sin and
# cos, and libc++'s headers (libc++-14-dev-wasm32). The module is a library for the page: no
# start-up code, no entry point, no imports; it exports what the page calls and its memory.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# A test program of the compiler check could not run here, and needs no link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# 128-bit vectors, which every current browser runs: the row copies and the byte-order conversion
# become vector moves and shuffles. Nothing throws and nothing asks for a type.
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostartfiles -Wl,--no-entry -Wl,--gc-sections -Wl,--strip-all")
