# Installing the programs, and the release files that CPack makes from the same build: a Debian
# package of the native programs (`cpack` in the native build), a zip of the Windows ones with a
# short text on how to run them and the licence (`cpack` in the win32 build).
include(GNUInstallDirs)

set(PLASMA_VERSION 1.0.0)
set(CPACK_PACKAGE_NAME plasma8-plasma32)
set(CPACK_PACKAGE_VERSION ${PLASMA_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen moving plasma at 320 x 200, in 8 and 32 bits per pixel")
set(CPACK_PACKAGE_VENDOR "The plasma8 and plasma32 developers")
set(CPACK_PACKAGE_CONTACT "The plasma8 and plasma32 developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if(WIN32)
    # The two programs side by side at the top of the zip, and the text beside them, with the line
    # ends that every Windows editor shows.
    install(TARGETS plasma8 plasma32 RUNTIME DESTINATION .)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
    # A program stripped by the native strip would no longer be the one the Wine checks ran.
    set(CPACK_STRIP_FILES OFF)
else()
    install(TARGETS plasma8 plasma32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The licence where Debian keeps a package's: /usr/share/doc/PACKAGE/copyright.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}
            RENAME copyright)
    # An entry in the desktops' application menus for each program.
    foreach(bits IN LISTS PLASMA_DEPTHS)
        set(PLASMA_BITS ${bits})
        if(bits EQUAL 8)
            set(PLASMA_ENTRY_NAME "Plasma, 256 colours")
            set(PLASMA_ENTRY_COMMENT "A full-screen moving plasma at 8 bits per pixel")
        else()
            set(PLASMA_ENTRY_NAME "Plasma, true colour")
            set(PLASMA_ENTRY_COMMENT "A full-screen moving plasma at 32 bits per pixel")
        endif()
        configure_file(${PROJECT_SOURCE_DIR}/packaging/plasma.desktop.in ${PROJECT_BINARY_DIR}/plasma${bits}.desktop
                       @ONLY)
        install(FILES ${PROJECT_BINARY_DIR}/plasma${bits}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    endforeach()

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "plasma8 and plasma32 show an endlessly moving plasma full screen, one frame per display refresh, until Esc is pressed: smoothly flowing colour bands from two sine-based waves, through a 256-colour palette in plasma8 and colour by colour in plasma32. Free software under the MIT licence.")
    # The run-time libraries by the names of the Debian packages that hold them (dpkg-shlibdeps),
    # and SDL2, which the programs load as they first need it rather than name.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26)")
endif()

include(CPack)
