# WebAssembly build with Debian's emscripten. Every executable is by default
# a command-line program for Node.js that works on the real files of its
# working directory; the page's modules (web/) are linked differently.
# The target has no x87 unit, so cmake/Extended.cmake picks the software
# model of the extended format by itself.
#
# The build must work offline: the packaged system libraries are used as
# they are (a frozen cache: emcc fails rather than build or fetch one), and
# emcc's JavaScript optimizer finds Debian's packaged acorn.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
set(GEOMBATCH_EMSCRIPTEN_ENV NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1)
foreach(assignment ${GEOMBATCH_EMSCRIPTEN_ENV})
  string(REGEX MATCH "^[^=]+" variable "${assignment}")
  string(REGEX REPLACE "^[^=]+=" "" value "${assignment}")
  set(ENV{${variable}} "${value}")
endforeach()
foreach(language CXX C)
  set(CMAKE_${language}_COMPILER_LAUNCHER env ${GEOMBATCH_EMSCRIPTEN_ENV})
  set(CMAKE_${language}_LINKER_LAUNCHER env ${GEOMBATCH_EMSCRIPTEN_ENV})
endforeach()

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# One self-contained .js file per program (the module embedded); the real
# file system of the working directory; the exit code passed to the shell;
# the offset converter gives code addresses for the run-time report. The
# report's address is read from the engine's stack: the link optimizes at
# -O1 (the module optimizer inlines functions at -O2 and above whatever the
# source says) and keeps the functions' names, without which the stack
# came out one frame short (seen with this emscripten).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-O1 --profiling-funcs -sSINGLE_FILE=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sUSE_OFFSET_CONVERTER=1 -sENVIRONMENT=node")
