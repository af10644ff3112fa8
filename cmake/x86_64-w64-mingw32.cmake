# Cross build for 64-bit Windows (x86-64) with MinGW-w64; tests run under
# Wine. `long double` is the x87 80-bit format there, so the hardware
# extended arithmetic is used.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GEOMBATCH_CROSS_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
