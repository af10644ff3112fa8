# Cross build for Linux aarch64 with Debian's cross toolchain
# (g++-aarch64-linux-gnu); tests run under user-mode emulation (qemu-user).
# The target has no x87 unit, so cmake/Extended.cmake picks the software model
# of the extended format by itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(GEOMBATCH_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-g++)
set(GEOMBATCH_CROSS_SYSROOT /usr/${GEOMBATCH_CROSS_PREFIX})

set(CMAKE_FIND_ROOT_PATH ${GEOMBATCH_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L lets dynamically linked binaries find the target's loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L ${GEOMBATCH_CROSS_SYSROOT})
