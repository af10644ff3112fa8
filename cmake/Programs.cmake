# The programs of the system. Each is named once, in the root CMakeLists.txt,
# with its input file; its sources are its folder's main.cpp. Each is built
# in two forms from that one source: the file form NAME, which reads its
# input file and writes the result file in the current directory, and the
# standard-streams form NAME-stdio, which the build gives the empty name for
# both files, so that the library reads standard input and writes the result
# to standard output. Everything else that needs to know the programs (the
# program-level tests, the benchmarks, the examples and the developer tools)
# takes their names, input files and built paths from what this file
# generates:
#   - the compile definitions GEOMBATCH_INPUT_FILE and GEOMBATCH_RESULT_FILE
#     of each program;
#   - ${CMAKE_BINARY_DIR}/programs.txt, a manifest for scripts, one line a
#     fact: "result NAME", "emulator WORDS..." (empty for a native build),
#     "names case-insensitive" (where the system finds a file under any case
#     of its name, as Windows does), "program NAME INPUT PATH", "stdio NAME
#     PATH" (the standard-streams form of the program NAME), "source NAME
#     PATH" (a one-file source, cmake/SingleSource.cmake: NAME is the file
#     form's or the standard-streams form's name), "page NAME PATH" (the
#     program's manual page), "examples PATH" (the examples' folder), and the
#     lines that other parts of the build add with geombatch_manifest_entry
#     (the tools': "checker PATH", "checker-source PATH", "drawing PATH");
#   - where the tools are installed (outside Windows and WebAssembly), the
#     same manifest of the installation, share/geombatch/programs.txt, its
#     paths relative to its own folder, so that the installed tree can be
#     moved (and staged by DESTDIR);
#   - ${CMAKE_BINARY_DIR}/generated/built_programs.h, the same for C++.

set(GEOMBATCH_RESULT_FILE output.sol)
set_property(GLOBAL PROPERTY geombatch_program_names)
include(${CMAKE_CURRENT_LIST_DIR}/ManualPages.cmake)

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
)

# Stops the configuration, naming what is missing, unless the program
# `name` has every one of its files.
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
      message(FATAL_ERROR "geombatch: the program ${name} lacks ${what}: ${path} is missing")
    endif()
  endforeach()
endfunction()

# Builds the program `name` from name/main.cpp in its two forms; it reads
# `input`. Both are installed with their manual pages (cmake/Install.cmake),
# and a one-file source of each is generated (cmake/SingleSource.cmake).
function(geombatch_add_program name input)
  geombatch_check_program_files(${name} ${input})
  foreach(target ${name} ${name}-stdio)
    add_executable(${target} ${PROJECT_SOURCE_DIR}/${name}/main.cpp)
    # Built into a folder of the program's name, as the source is.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${name})
  endforeach()
  geombatch_link_program(${name})
  geombatch_program_files(${name} ${input})
  # A console program on Windows: a judge runs it unattended.
  geombatch_link_program(${name}-stdio CONSOLE)
  geombatch_stdio_program_files(${name}-stdio ${input})
  # The manual pages' shared exit-status text, for this program.
  geombatch_exit_status_texts(${input})
  geombatch_install_program(${name})
  geombatch_install_stdio_program(${name} ${input})
  geombatch_add_single_sources(${name} ${input})
  set_property(GLOBAL APPEND PROPERTY geombatch_program_names ${name})
  set_property(GLOBAL PROPERTY geombatch_input_${name} ${input})
endfunction()

# The definitions that name a program's input and result files: `input` and
# the result file for the file form ("file"), the empty name for both in the
# standard-streams form ("stdio"): standard input and standard output.
function(geombatch_file_definitions form input out)
  if(form STREQUAL "stdio")
    set(${out} GEOMBATCH_INPUT_FILE="" GEOMBATCH_RESULT_FILE="" PARENT_SCOPE)
  else()
    set(${out} GEOMBATCH_INPUT_FILE="${input}" GEOMBATCH_RESULT_FILE="${GEOMBATCH_RESULT_FILE}"
      PARENT_SCOPE)
  endif()
endfunction()

# Tells a program target the names of its input and result files.
function(geombatch_program_files target input)
  geombatch_file_definitions(file ${input} definitions)
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# Gives a program target the empty name for both files.
function(geombatch_stdio_program_files target input)
  geombatch_file_definitions(stdio ${input} definitions)
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# The input file of a program added by geombatch_add_program; an unknown name
# is an error.
function(geombatch_program_input name out)
  get_property(input GLOBAL PROPERTY geombatch_input_${name})
  if(NOT input)
    message(FATAL_ERROR "geombatch: no program named '${name}'")
  endif()
  set(${out} ${input} PARENT_SCOPE)
endfunction()

# Adds the line "WORDS PATH" to both manifests: PATH is `build` in the
# build's (generator expressions allowed) and `installed`, a path under the
# installation prefix, in the installed one.
function(geombatch_manifest_entry words build installed)
  set_property(GLOBAL APPEND PROPERTY geombatch_manifest_words "${words}")
  set_property(GLOBAL APPEND PROPERTY geombatch_manifest_build "${build}")
  set_property(GLOBAL APPEND PROPERTY geombatch_manifest_installed "${installed}")
endfunction()

# Appends the line "WORDS PATH" to the texts of both manifests of the
# caller, build_text and installed_text; `installed` (under the prefix) is
# written relative to the installed manifest's folder.
macro(geombatch_manifest_append words build installed)
  string(APPEND build_text "${words} ${build}\n")
  file(RELATIVE_PATH relative /prefix/${GEOMBATCH_SHARE_DESTINATION} /prefix/${installed})
  string(APPEND installed_text "${words} ${relative}\n")
endmacro()

# Writes the manifests and the C++ table, once every program has been added.
function(geombatch_write_program_manifest)
  get_property(names GLOBAL PROPERTY geombatch_program_names)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(build_text "result ${GEOMBATCH_RESULT_FILE}\nemulator ${emulator}\n")
  set(installed_text "result ${GEOMBATCH_RESULT_FILE}\nemulator\n")
  if(WIN32)
    string(APPEND build_text "names case-insensitive\n")
  endif()
  set(bin ${GEOMBATCH_PROGRAM_DESTINATION})
  set(table "")
  foreach(name ${names})
    geombatch_program_input(${name} input)
    get_property(page GLOBAL PROPERTY geombatch_page_${name})
    geombatch_installed_page(${name} installed_page)
    geombatch_manifest_append("program ${name} ${input}" $<TARGET_FILE:${name}>
      ${bin}/${name}${CMAKE_EXECUTABLE_SUFFIX})
    geombatch_manifest_append("page ${name}" ${page} ${installed_page})
    geombatch_manifest_append("stdio ${name}" $<TARGET_FILE:${name}-stdio>
      ${bin}/${name}-stdio${CMAKE_EXECUTABLE_SUFFIX})
    foreach(form ${name} ${name}-stdio)
      geombatch_single_source_path(${form} source)
      geombatch_manifest_append("source ${form}" ${source} ${GEOMBATCH_SOURCES_DESTINATION}/${form}.cpp)
    endforeach()
    string(APPEND table "    {\"${name}\", \"${input}\", \"$<TARGET_FILE:${name}>\",\n"
      "     \"$<TARGET_FILE:${name}-stdio>\"},\n")
  endforeach()
  geombatch_manifest_append(examples ${PROJECT_SOURCE_DIR}/examples ${GEOMBATCH_DOC_DESTINATION}/examples)
  get_property(entry_words GLOBAL PROPERTY geombatch_manifest_words)
  get_property(entry_build GLOBAL PROPERTY geombatch_manifest_build)
  get_property(entry_installed GLOBAL PROPERTY geombatch_manifest_installed)
  foreach(words build installed IN ZIP_LISTS entry_words entry_build entry_installed)
    geombatch_manifest_append("${words}" ${build} ${installed})
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${build_text}")
  if(NOT WIN32 AND NOT EMSCRIPTEN)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/installed/programs.txt CONTENT "${installed_text}")
    install(FILES ${CMAKE_BINARY_DIR}/installed/programs.txt DESTINATION ${GEOMBATCH_SHARE_DESTINATION})
  endif()
  string(REPLACE ";" "\\073" emulator_words "${CMAKE_CROSSCOMPILING_EMULATOR}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/built_programs.h CONTENT
"// Generated by cmake/Programs.cmake from the list of programs: do not edit.
#pragma once

struct BuiltProgram {
    const char* name;
    const char* inputFile;
    const char* path;
    const char* stdioPath; // the standard-streams form
};

inline constexpr BuiltProgram builtPrograms[] = {
${table}};

inline constexpr char resultFileName[] = \"${GEOMBATCH_RESULT_FILE}\";

// The words that run a program of a cross build (empty for a native one),
// separated by \";\".
inline constexpr char programEmulator[] = \"${emulator_words}\";
")
endfunction()
