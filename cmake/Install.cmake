# Install rules and the Debian package: the two programs, the desktop entry, the icons, the
# AppStream metainfo and the manual pages.
include(GNUInstallDirs)

set(TORVEK_APP_ID "org.torvek.Torvek")
# The program names its desktop entry, so that its windows' application id matches the entry.
target_compile_definitions(torvek PRIVATE TORVEK_DESKTOP_FILE_NAME="${TORVEK_APP_ID}"
                                          TORVEK_VERSION="${PROJECT_VERSION}")
set(TORVEK_HOMEPAGE_URL "https://torvek.org" CACHE STRING "Home page named in the package and the AppStream metainfo")
set(TORVEK_SCREENSHOT_URL "${TORVEK_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the published screenshots live (docs/screenshots/*.png), for the AppStream metainfo")
set(TORVEK_PACKAGE_MAINTAINER "torvek maintainers <maintainers@torvek.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(TORVEK_ICON_SIZES 16 24 32 48 64 128 256)

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS torvek torvek-boardsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${packaging_source}/${TORVEK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${packaging_source}/${TORVEK_APP_ID}.metainfo.xml.in
               ${packaging_build}/${TORVEK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_build}/${TORVEK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The PNGs are made from media/icon.bmp by packaging/icons/make-icons.sh.
foreach(size IN LISTS TORVEK_ICON_SIZES)
    install(FILES ${packaging_source}/icons/torvek-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TORVEK_APP_ID}.png)
endforeach()

# Manual pages, compressed without name or time stamp so that every build gives the same bytes.
find_program(TORVEK_GZIP gzip REQUIRED)
set(man_pages)
foreach(page torvek torvek-boardsim)
    configure_file(${packaging_source}/man/${page}.1.in ${packaging_build}/${page}.1 @ONLY)
    add_custom_command(
        OUTPUT ${packaging_build}/${page}.1.gz
        COMMAND ${TORVEK_GZIP} -9nkf ${page}.1
        DEPENDS ${packaging_build}/${page}.1
        WORKING_DIRECTORY ${packaging_build}
        VERBATIM)
    list(APPEND man_pages ${packaging_build}/${page}.1.gz)
endforeach()
add_custom_target(torvek_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A commented settings file to copy to ~/.config/torvek/ or /etc/xdg/torvek/.
install(FILES ${packaging_source}/torvek.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# cpack -G DEB, from the build folder. The library dependencies are computed from the binaries;
# Qt's display plugins are loaded at run time, so the computation cannot see them. The X11 one
# (with offscreen and minimal) is in libqt6gui6, which the computation finds; qt6-qpa-plugins
# holds only VNC and TUIO, nothing the program uses. The Wayland one is in qt6-wayland, which a
# Wayland session without XWayland needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "torvek")
set(CPACK_PACKAGE_CONTACT "${TORVEK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the AVR-NET-IO Ethernet I/O board")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Watches and switches an AVR-NET-IO board (eight relays, four digital and four analog inputs,\n"
    "a plain-text command protocol over TCP) in one German-language window: live values, a\n"
    "notification when an input changes, and a console for raw board commands.\n"
    "Includes torvek-boardsim, a board simulator to try the client without a board.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVEK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TORVEK_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
