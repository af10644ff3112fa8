# Cross build for Linux s390x (g++-s390x-linux-gnu): 64-bit and big-endian,
# no x87 unit, so the software model of the extended format. Tests run under
# user-mode emulation (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GEOMBATCH_CROSS_PREFIX s390x-linux-gnu)
set(GEOMBATCH_CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
