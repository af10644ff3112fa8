# What every Linux cross build shares, with Debian's cross toolchains
# (g++-<triplet>): the including toolchain file sets CMAKE_SYSTEM_PROCESSOR,
# GEOMBATCH_CROSS_PREFIX (the triplet) and GEOMBATCH_CROSS_EMULATOR (the
# user-mode emulator that runs the target's programs here, or empty when the
# machine runs them itself). Tests link statically, so the target's programs
# need no loader; -L lets dynamically linked ones find the target's loader
# and libraries all the same.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER /usr/bin/${GEOMBATCH_CROSS_PREFIX}-g++)
set(GEOMBATCH_CROSS_SYSROOT /usr/${GEOMBATCH_CROSS_PREFIX})

set(CMAKE_FIND_ROOT_PATH ${GEOMBATCH_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(GEOMBATCH_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${GEOMBATCH_CROSS_EMULATOR} -L ${GEOMBATCH_CROSS_SYSROOT})
endif()
