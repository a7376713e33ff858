# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC. The posix-threads variant is the
# one whose libstdc++ has std::thread and std::mutex; the win32 variant lacks them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_qm_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${_qm_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${_qm_triple}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${_qm_triple}-windres)
# The gcc- wrappers load the LTO plugin, so static libraries built with -flto still index.
set(CMAKE_AR /usr/bin/${_qm_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${_qm_triple}-gcc-ranlib-posix CACHE FILEPATH "")
# Libraries, headers and CMake packages come from the Windows side only; programs (moc, rcc, the
# host Qt's tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_qm_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
