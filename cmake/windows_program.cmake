# Programs that load only the system libraries: no C runtime, no start-up code before the
# program's own process entry, nothing of libstdc++. Included before the engine and the host, so
# that every object of the Windows build is compiled the same way.

# Small code without the C++ run-time machinery: nothing throws, nothing asks for a type, and no
# unwinder runs, so no tables for one. One section per function lets the link drop whatever
# nothing calls. Data stays in the common sections: the linker zero-fills only the plain .bss in
# memory, and a table in a section of its own would be written out into the file as zeros.
add_compile_options(-Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
                    -ffunction-sections -fno-ident)

# memcpy, memset, sin and cos without a C runtime DLL.
add_library(plasma_windows_runtime OBJECT ${CMAKE_CURRENT_LIST_DIR}/../apps/windows/runtime.cpp)
# The runtime must not be compiled into calls of itself (a copy loop into memcpy, sincos into sin).
target_compile_options(plasma_windows_runtime PRIVATE -ffreestanding)
# What a program links besides its own code: the static pieces of the toolchain that it needs,
# sincos and nearbyint (libmingwex) and compiler helpers (libgcc), and the four system libraries.
# As dependencies of the runtime they follow every library of the program on the link line.
target_link_libraries(plasma_windows_runtime INTERFACE mingwex gcc kernel32 user32 gdi32 ddraw)

# Links `target` as a program whose process entry is `entry` (its decorated name), for the given
# subsystem (windows or console), with the runtime above.
function(plasma_windows_link target subsystem entry)
    target_link_libraries(${target} PRIVATE plasma_windows_runtime)
    # A missing entry symbol is only a warning to the linker; here it fails the build. Without a
    # time stamp the same sources give the same bytes.
    target_link_options(${target} PRIVATE -nostdlib -s -Wl,--gc-sections -Wl,--subsystem,${subsystem}
                        -Wl,--entry,${entry} -Wl,--fatal-warnings -Wl,--no-insert-timestamp)
endfunction()

# The deliverables: Windows GUI programs entered at WinMainCRTStartup (stdcall, no arguments).
function(plasma_windows_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    plasma_windows_link(${target} windows _WinMainCRTStartup@0)
endfunction()
