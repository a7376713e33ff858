# SPDX-License-Identifier: GPL-3.0-or-later
# Client code for Wayland protocols, generated from their XML descriptions at build time.

find_package(PkgConfig REQUIRED)
pkg_get_variable(QM_WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT QM_WAYLAND_SCANNER)
    find_program(QM_WAYLAND_SCANNER wayland-scanner)
endif()
if(NOT QM_WAYLAND_SCANNER)
    message(FATAL_ERROR "wayland-scanner (libwayland-bin) is needed")
endif()

# qm_wayland_client_code(OUT DIR XML...): generates each protocol's client header and glue code
# into DIR and appends the generated files to the list OUT, for a target's sources (with DIR on
# its include path). The glue code is C: as C++ its tables would lose their external linkage.
function(qm_wayland_client_code out dir)
    set(generated ${${out}})
    foreach(xml ${ARGN})
        get_filename_component(base ${xml} NAME_WE)
        set(header ${dir}/${base}-client-protocol.h)
        set(code ${dir}/${base}-protocol.c)
        add_custom_command(OUTPUT ${header} ${code}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${QM_WAYLAND_SCANNER} client-header ${xml} ${header}
            COMMAND ${QM_WAYLAND_SCANNER} private-code ${xml} ${code}
            DEPENDS ${xml} VERBATIM)
        list(APPEND generated ${header} ${code})
    endforeach()
    set(${out} ${generated} PARENT_SCOPE)
endfunction()
