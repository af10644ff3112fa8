# Cross build for Linux i686 (g++-i686-linux-gnu): 32-bit code with the x87
# unit, so cmake/Extended.cmake picks the hardware extended format. The
# x86-64 machine runs the static 32-bit programs itself, without emulation.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GEOMBATCH_CROSS_PREFIX i686-linux-gnu)
set(GEOMBATCH_CROSS_EMULATOR "")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
