# The files that each program has of its own, and the check that it has
# them all; included by cmake/Programs.cmake, and run alone by
# tests/program_files_test.py (it needs only PROJECT_SOURCE_DIR):
#   cmake -DPROJECT_SOURCE_DIR=DIR -DNAME=name -DINPUT=input -P cmake/ProgramFiles.cmake

# The files of a program NAME that reads INPUT, besides its line in the
# list: each is the program's own, and everything else is made from the
# list. "PATH|WHAT" each, PATH under the source tree.
set(GEOMBATCH_PROGRAM_FILES
  "NAME/main.cpp|its source"
  "NAME/NAME.1.in|its manual page"
  "examples/NAME/INPUT|the input of its example"
  "examples/NAME/about|what its example shows, in words"
  "tests/programs/NAME_cases.cpp|its table of program-level cases"
  "tests/programs/NAME_stops.py|its statements that can stop it, for the test of the report's address"
  "tools/geombatch/model/NAME_model.py|its exact model"
  "tests/model/NAME_inputs.py|its worked examples and kinds of random input for the check against the model"
  "fuzz/NAME_result.cpp|the rule of its well-formed results, for its fuzz target"
  "tools/geombatch/programs/NAME.py|what the judging tools know of it (input layout, generated cases, rounding hazards)"
  "web/programs/NAME.cpp|the page's reading of its input, step by step, as main.cpp reads it"
  "web/programs/NAME.js|what the page knows of it (its words, its inputs to choose, the names of its numbers, its drawing)"
)

# Stops the configuration, naming every file that is missing, unless the
# program `name` has every one of its files.
function(geombatch_check_program_files name input)
  if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "geombatch: the program name '${name}' is not lower-case letters, digits "
      "and '_' after a letter: its tests and models are named after it (NAMECases, NAME_model)")
  endif()
  foreach(entry ${GEOMBATCH_PROGRAM_FILES})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 path)
    list(GET entry 1 what)
    string(REPLACE "NAME" "${name}" path "${path}")
    string(REPLACE "INPUT" "${input}" path "${path}")
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      string(APPEND missing "\n  ${path}: ${what}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "geombatch: the program ${name} lacks these files of its own:${missing}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  geombatch_check_program_files(${NAME} ${INPUT})
endif()
