# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the program so desktops find it (a desktop entry, AppStream
# metainfo and icons, all named by one reverse-DNS id), its manual page and the documents Debian
# asks for, and the Debian package CPack builds from that same install tree (`make package`, or
# `cpack` in a configured build directory).

set(QM_APP_ID org.quellmark.Quellmark)
set(QM_ICON_SIZES 16 24 32 48 64 128 256)

install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QM_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same icon drawn at each size, for desktops that do not render SVG.
foreach(size ${QM_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quellmark-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QM_APP_ID}.png)
endforeach()

# The manual page and the changelog go compressed, as Debian wants them: gzip -9 without the
# name and time stamp (-n), so the same sources give the same package.
find_program(QM_GZIP gzip REQUIRED)
set(qm_gz_dir ${PROJECT_BINARY_DIR}/compressed)
set(qm_gz_files)
foreach(pair "data/quellmark.1|quellmark.1.gz" "data/debian/changelog|changelog.gz")
    string(REPLACE "|" ";" pair ${pair})
    list(GET pair 0 src)
    list(GET pair 1 out)
    add_custom_command(OUTPUT ${qm_gz_dir}/${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_gz_dir}
        COMMAND sh -c "${QM_GZIP} -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${src}
                ${qm_gz_dir}/${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/${src} VERBATIM)
    list(APPEND qm_gz_files ${qm_gz_dir}/${out})
endforeach()
add_custom_target(qm_compressed_docs ALL DEPENDS ${qm_gz_files})
install(FILES ${qm_gz_dir}/quellmark.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A package whose version has no Debian revision is native: its changelog is changelog.gz.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${qm_gz_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quellmark)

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
# No Homepage field: the project has no web address yet, and a placeholder would lead nowhere.
# dpkg-shlibdeps turns the libraries the binary links (Qt Widgets, Gui, Core, xcb-shape, ...)
# into versioned package dependencies, so apt-get pulls the Qt runtime; the xcb platform plugin
# comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control panel's fixed-size captions were laid out for Arial's metrics: these packages bring
# a face with them (Liberation Sans, Arimo). Without one the panel narrows its letters to fit.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-croscore")

# A source archive must not sweep up build directories or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
