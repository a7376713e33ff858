# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows build adds: every program linked statically (with the static Qt that
# scripts/windows-qt.sh builds, the .exe needs no DLL beside it), and the program made a
# windowed one with its icon and version in its resources.

# The MinGW runtime (libstdc++, libgcc, winpthread) goes into each .exe as well.
add_link_options(-static)

enable_language(RC)
find_program(QM_MAGICK convert REQUIRED)

function(qm_windows_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME quellmark)
    # Explorer, the Start menu and the task bar take the icon from the program's resources.
    set(ico ${PROJECT_BINARY_DIR}/windows/quellmark.ico)
    set(sizes 16 24 32 48 64 128 256)
    set(pngs)
    foreach(size ${sizes})
        list(APPEND pngs ${PROJECT_SOURCE_DIR}/data/icons/quellmark-${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${ico}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/windows
        COMMAND ${QM_MAGICK} ${pngs} ${ico}
        DEPENDS ${pngs} VERBATIM)
    set(QM_ICON_FILE ${ico})
    string(REPLACE "." "," QM_VERSION_COMMAS "${PROJECT_VERSION}.0")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quellmark.rc.in
                   ${PROJECT_BINARY_DIR}/windows/quellmark.rc @ONLY)
    # The icon is made in this folder, the program's target in app/: a target of its own
    # carries the command across.
    add_custom_target(qm_windows_icon DEPENDS ${ico})
    add_dependencies(${target} qm_windows_icon)
    set_source_files_properties(${PROJECT_BINARY_DIR}/windows/quellmark.rc
        DIRECTORY ${PROJECT_SOURCE_DIR}/app PROPERTIES OBJECT_DEPENDS ${ico})
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/quellmark.rc)
endfunction()

# Run once the whole project is read, when the program's target exists.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qm_windows_program quellmark)

# The portable program (the static .exe stripped of its symbols) beside the build folder's top,
# and the installer made from it: `cmake --build DIR --target windows_installer`.
find_program(QM_MAKENSIS makensis REQUIRED)
find_program(QM_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
set(QM_WINDOWS_INSTALLER ${PROJECT_BINARY_DIR}/quellmark-${PROJECT_VERSION}-setup.exe)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/quellmark.exe ${QM_WINDOWS_INSTALLER}
    COMMAND ${QM_MINGW_STRIP} -o ${PROJECT_BINARY_DIR}/quellmark.exe $<TARGET_FILE:quellmark>
    COMMAND ${QM_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
            -DPROGRAM=${PROJECT_BINARY_DIR}/quellmark.exe
            -DICON=${PROJECT_BINARY_DIR}/windows/quellmark.ico
            -DLICENCE=${PROJECT_SOURCE_DIR}/data/debian/copyright
            -DOUTFILE=${QM_WINDOWS_INSTALLER}
            ${PROJECT_SOURCE_DIR}/packaging/windows/quellmark.nsi
    DEPENDS quellmark ${PROJECT_SOURCE_DIR}/packaging/windows/quellmark.nsi
            ${PROJECT_BINARY_DIR}/windows/quellmark.ico
    VERBATIM)
add_custom_target(windows_installer ALL
    DEPENDS ${PROJECT_BINARY_DIR}/quellmark.exe ${QM_WINDOWS_INSTALLER})
