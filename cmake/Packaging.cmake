# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the program so desktops find it (a desktop entry, AppStream
# metainfo and a scalable icon, all named by one reverse-DNS id), and the Debian package CPack
# builds from that same install tree (`make package`, or `cpack` in a configured build directory).

set(QM_APP_ID org.quellmark.Quellmark)
set(QM_HOMEPAGE https://quellmark.example.org)

install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quellmark developers")
set(CPACK_PACKAGE_CONTACT "Quellmark developers <maintainers@quellmark.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adjustable see-through reticle over the whole screen")
# Debian wants the long description in lines of less than 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quellmark lays a reticle over everything on an X11 screen. Only its lines,\n"
    "circles and hatch are visible and catch the mouse; every other pixel is\n"
    "see-through and passes clicks to the program beneath.\n"
    "\n"
    "A small control panel moves the reticle pixel by pixel, resizes and rescales\n"
    "its frame and picks one of ten designs (centre lines and circles, crosses,\n"
    "rule of thirds, golden mean), its colour, pen widths and a red night-vision\n"
    "look. Typical uses are lining up a target in a live camera image (telescope\n"
    "and microscope alignment) and composing photographs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QM_HOMEPAGE})
# dpkg-shlibdeps turns the libraries the binary links (Qt Widgets, Gui, Core, xcb-shape, ...)
# into versioned package dependencies, so apt-get pulls the Qt runtime; the xcb platform plugin
# comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# A source archive must not sweep up build directories or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
