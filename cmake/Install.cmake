# Install rules and the Debian package: the two programs, the desktop entry, the icons, the
# AppStream metainfo, the manual pages and the documentation (README, copyright, changelog).
include(GNUInstallDirs)

set(TORVEK_APP_ID "org.torvek.Torvek")
# The program names its desktop entry, so that its windows' application id matches the entry.
target_compile_definitions(torvek PRIVATE TORVEK_DESKTOP_FILE_NAME="${TORVEK_APP_ID}"
                                          TORVEK_VERSION="${PROJECT_VERSION}")
set(TORVEK_HOMEPAGE_URL "https://torvek.org" CACHE STRING "Home page named in the package and the AppStream metainfo")
set(TORVEK_SCREENSHOT_URL "${TORVEK_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the published screenshots live (docs/screenshots/*.png), for the AppStream metainfo and the packaged README")
set(TORVEK_PACKAGE_MAINTAINER "torvek maintainers <maintainers@torvek.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(TORVEK_ICON_SIZES 16 24 32 48 64 128 256)
# The licence as SPDX names it (its text is LICENSE), whose the copyright is and who develops the
# program: the AppStream metainfo and the package's copyright file take them from here.
set(TORVEK_LICENSE "MIT")
set(TORVEK_COPYRIGHT "2026 torvek maintainers")
set(TORVEK_DEVELOPER_ID "org.torvek")
set(TORVEK_DEVELOPER_NAME "torvek maintainers")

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

# Manual pages and documentation, compressed as Debian does, without name or time stamp so that
# every build gives the same bytes.
find_program(TORVEK_GZIP gzip REQUIRED)
set(compressed_files)
function(torvek_compress file)
    add_custom_command(
        OUTPUT ${packaging_build}/${file}.gz
        COMMAND ${TORVEK_GZIP} -9nkf ${file}
        DEPENDS ${packaging_build}/${file}
        WORKING_DIRECTORY ${packaging_build}
        VERBATIM)
    list(APPEND compressed_files ${packaging_build}/${file}.gz)
    set(compressed_files ${compressed_files} PARENT_SCOPE)
endfunction()

foreach(page torvek torvek-boardsim)
    configure_file(${packaging_source}/man/${page}.1.in ${packaging_build}/${page}.1 @ONLY)
    torvek_compress(${page}.1)
    install(FILES ${packaging_build}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The README's screenshots are not in the package: its links go to the published ones.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REPLACE "](docs/screenshots/" "](${TORVEK_SCREENSHOT_URL}/" readme "${readme}")
file(WRITE ${packaging_build}/README.md.linked "${readme}")
configure_file(${packaging_build}/README.md.linked ${packaging_build}/README.md COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
torvek_compress(README.md)
# A version without a Debian revision is a native package, whose changelog is changelog.gz.
configure_file(${packaging_source}/changelog ${packaging_build}/changelog COPYONLY)
torvek_compress(changelog)
install(FILES ${packaging_build}/README.md.gz ${packaging_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(torvek_compressed_files ALL DEPENDS ${compressed_files})
# A commented settings file to copy to ~/.config/torvek/ or /etc/xdg/torvek/.
install(FILES ${packaging_source}/torvek.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The machine-readable copyright file, with the licence's terms from LICENSE (from "Permission"
# on, without its title and copyright line): each line indented by one blank, an empty one " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(TORVEK_LICENSE_TEXT " ${license}")
configure_file(${packaging_source}/copyright.in ${packaging_build}/copyright @ONLY)
install(FILES ${packaging_build}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: scripts/build-deb.sh builds it with Debian's build flags and runs cpack -G DEB.
# The library dependencies are computed from the binaries; Qt's display plugins are loaded at run
# time, so the computation cannot see them. The X11 one (with offscreen and minimal) is in
# libqt6gui6, which the computation finds; qt6-qpa-plugins holds only VNC and TUIO, nothing the
# program uses. The Wayland one is in qt6-wayland, which a Wayland session needs to run natively;
# without it the program runs through XWayland. The window's text is measured with DejaVu Sans
# Condensed (fonts-dejavu-extra, which brings fonts-dejavu-core): with another face the labels
# are narrowed until they fit, and the longest touch their panel's edge.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "torvek")
set(CPACK_PACKAGE_CONTACT "${TORVEK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the AVR-NET-IO Ethernet I/O board")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Watches and switches an AVR-NET-IO board (eight relays, four digital and\n"
    "four analog inputs, a plain-text command protocol over TCP) in one\n"
    "German-language window: live values, a notification when an input changes,\n"
    "and a console for raw board commands.\n"
    "Includes torvek-boardsim, a board simulator to try the client without a board.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVEK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TORVEK_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The debug information goes into torvek-dbgsym (torvek-dbgsym_VERSION_ARCH.ddeb), found by the
# programs' build ids; the programs in torvek are stripped.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
