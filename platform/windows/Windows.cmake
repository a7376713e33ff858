# SPDX-License-Identifier: GPL-3.0-or-later
# The platform layer for Windows: the portable parts of platform/ and windows/ in place of x11/,
# wayland/ and the Wayland-aware choice of the overlay.
add_library(qm_platform STATIC
    CompositorWatch.cpp CompositorWatch.h
    DisplayProbe.h
    OverlaySurface.h
    Monitors.cpp Monitors.h
    Placement.cpp Placement.h
    Platform.h
    PlatformChoice.h
    PrimaryScreenWatch.cpp PrimaryScreenWatch.h
    StackingPolicy.cpp StackingPolicy.h
    WindowStacking.cpp WindowStacking.h
    windows/WindowsChoice.cpp
    windows/WindowsDisplay.cpp
    windows/WindowsPlatform.cpp
)
target_include_directories(qm_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qm_platform PUBLIC Qt6::Widgets qm_designs PRIVATE dwmapi)
