# Cross build for 32-bit Windows (i686) with MinGW-w64; tests run under Wine
# (its 32-bit part).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GEOMBATCH_CROSS_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
