# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>")
if(GEOMBATCH_WERROR)
  add_compile_options(-Werror)
endif()
if(GEOMBATCH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(GEOMBATCH_STATIC OFF)
endif()

# Links a program to the shared library, statically where the platform
# allows it. On Windows a program has no console window, or, with CONSOLE,
# is a console program (the platform layer then shows no message box: it
# reads the subsystem from the program's own image).
function(geombatch_link_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CONSOLE" "" "")
  target_link_libraries(${target} PRIVATE geombatch_common)
  if(WIN32 AND arg_CONSOLE)
    target_link_options(${target} PRIVATE -mconsole)
  elseif(WIN32)
    target_link_options(${target} PRIVATE -mwindows)
  endif()
  if(GEOMBATCH_STATIC AND NOT APPLE)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
