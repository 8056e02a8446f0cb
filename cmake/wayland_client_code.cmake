# plasma_wayland_client_code(TARGET XML...): a static library of the client code that
# wayland-scanner writes for each protocol description (C), its headers on the library's include
# path. The caller links it to libwayland-client.
function(plasma_wayland_client_code target)
    find_program(WaylandScanner wayland-scanner REQUIRED)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(sources)
    foreach(xml ${ARGN})
        get_filename_component(name ${xml} NAME_WE)
        add_custom_command(OUTPUT ${dir}/${name}-client-protocol.h ${dir}/${name}-protocol.c
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                           COMMAND ${WaylandScanner} client-header ${xml} ${dir}/${name}-client-protocol.h
                           COMMAND ${WaylandScanner} private-code ${xml} ${dir}/${name}-protocol.c
                           DEPENDS ${xml})
        list(APPEND sources ${dir}/${name}-protocol.c ${dir}/${name}-client-protocol.h)
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${dir})
endfunction()
