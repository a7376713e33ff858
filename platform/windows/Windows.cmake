# SPDX-License-Identifier: GPL-3.0-or-later
# The platform layer for Windows: the portable parts of platform/ (qm_platform_portable, listed
# in platform/CMakeLists.txt) and windows/ in place of x11/, wayland/ and the Wayland-aware
# choice of the overlay.
add_library(qm_platform STATIC
    ${qm_platform_portable}
    windows/WindowsChoice.cpp
    windows/WindowsDisplay.cpp
    windows/WindowsPlatform.cpp
)
target_include_directories(qm_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qm_platform PUBLIC Qt6::Widgets qm_designs PRIVATE dwmapi)
