# Shared part of the Windows cross builds with Debian's MinGW-w64 compilers
# in their posix-thread form (g++-mingw-w64-*-posix); the including toolchain
# file sets GEOMBATCH_CROSS_PREFIX and CMAKE_SYSTEM_PROCESSOR first. Tests run
# under Wine through tests/wine-run.sh: with its own messages off so that
# they never reach a test's standard error, without a display, so that a
# report box returns at once instead of waiting for a click, and with
# SIGXFSZ ignored, so that a file-size limit is a failed write.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GEOMBATCH_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

get_filename_component(GEOMBATCH_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tests/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GEOMBATCH_WINE_RUN})
