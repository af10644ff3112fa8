# Cross build for Linux armhf (g++-arm-linux-gnueabihf): 32-bit, no x87
# unit and no 128-bit integer type, so the software model of the extended
# format runs with the portable 128-bit steps. Tests run under user-mode
# emulation (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GEOMBATCH_CROSS_PREFIX arm-linux-gnueabihf)
set(GEOMBATCH_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
