# Cross build for Linux aarch64 (g++-aarch64-linux-gnu); tests run under
# user-mode emulation (qemu-user). The target has no x87 unit, so
# cmake/Extended.cmake picks the software model of the extended format by
# itself.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GEOMBATCH_CROSS_PREFIX aarch64-linux-gnu)
set(GEOMBATCH_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
