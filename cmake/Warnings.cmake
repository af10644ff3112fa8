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
# allows it. On Windows the programs have no console window.
function(geombatch_link_program target)
  target_link_libraries(${target} PRIVATE geombatch_common)
  if(WIN32)
    target_link_options(${target} PRIVATE -mwindows)
  endif()
  if(GEOMBATCH_STATIC AND NOT APPLE)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
