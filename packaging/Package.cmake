# The Debian package: `cpack -G DEB` in the build folder makes velmora_<version>_<arch>.deb.
#
# It holds the install components "program" (the executable, the web engine's module and the
# icons) and "desktop_entry" (the system-wide desktop entry that lists the program in menus and makes it
# the handler of velm:// links). The per-user link step of `cmake --install` is left out: a
# package registers the scheme for every user through its desktop entry, and must not touch
# the settings of whoever builds it.
include(GNUInstallDirs)

set(VELMORA_PACKAGE_PREFIX "/usr")
set(VELMORA_PACKAGE_PROGRAM "${VELMORA_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora")
configure_file("${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in" "${CMAKE_BINARY_DIR}/packaging/net.velmora.papp.desktop"
               @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/net.velmora.papp.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
        COMPONENT desktop_entry EXCLUDE_FROM_ALL)

# The AppStream description software centres show (name, summary, screenshots, the velm://
# scheme, content rating), for the desktop entry above. Its screenshots are those of
# packaging/screenshots/ (taken by the end-to-end screenshot suite), as published on the website.
set(VELMORA_RELEASE_DATE "2026-12-15" CACHE STRING "Release date of this version (AppStream), YYYY-MM-DD")
configure_file("${CMAKE_CURRENT_LIST_DIR}/net.velmora.papp.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/net.velmora.papp.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/net.velmora.papp.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        COMPONENT desktop_entry EXCLUDE_FROM_ALL)

set(VELMORA_PACKAGE_MAINTAINER "Velmora developers <developers@velmora.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of an online anime-streaming service")
set(CPACK_PACKAGE_DESCRIPTION
    "Browse the catalogue, sign in, watch episodes with the built-in HLS player, follow friends\n\
and open velm:// sign-in and title links from the web browser.")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${VELMORA_PACKAGE_PREFIX}")
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};desktop_entry;/")
# The executable is built with debug information; the package carries it stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Libraries the executable links come from dpkg-shlibdeps; the rest are what it runs or
# loads at run time: the media plugins that play the service's H.264/AAC streams in the web
# view, and xdg-open for the opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav, xdg-utils")
include(CPack)

# Builds the package and checks its contents, desktop entry and dependencies (seconds).
if(VELMORA_BUILD_TESTS)
  add_test(NAME packaging.deb
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/check-package.sh" "${CMAKE_BINARY_DIR}" "${PROJECT_VERSION}")
  set_tests_properties(packaging.deb PROPERTIES TIMEOUT 300)
endif()
