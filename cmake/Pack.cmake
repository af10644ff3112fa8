# geombatch-pack, the packaging tool (tools/geombatch_pack/, Python 3):
#   - in every build, the command ${CMAKE_BINARY_DIR}/geombatch-pack, which
#     runs the modules from the source tree on the build's manifest;
#   - installed (outside Windows and WebAssembly, whose programs it cannot
#     start where it is installed), the command in bin/, its manual page,
#     its modules in share/geombatch/pack/ and the installation's manifest
#     share/geombatch/programs.txt, whose paths are relative to its folder,
#     so that the installed tree can be moved (and staged by DESTDIR).
set(GEOMBATCH_PACK_DATA ${CMAKE_INSTALL_DATADIR}/geombatch)

# Writes the launcher `output` that finds the modules and the manifest at
# these paths relative to its own folder.
function(geombatch_pack_launcher output modules manifest)
  set(GEOMBATCH_PACK_MODULES ${modules})
  set(GEOMBATCH_PACK_MANIFEST ${manifest})
  configure_file(${PROJECT_SOURCE_DIR}/tools/geombatch-pack.in ${output} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endfunction()

# `path` (under the installation prefix) relative to the installed
# manifest's folder.
function(geombatch_pack_relative path out)
  file(RELATIVE_PATH relative /prefix/${GEOMBATCH_PACK_DATA} /prefix/${path})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()

# The launcher of the build, and the installation; once every program has
# been added.
function(geombatch_pack_tool)
  geombatch_pack_launcher(${CMAKE_BINARY_DIR}/geombatch-pack ${PROJECT_SOURCE_DIR}/tools programs.txt)
  if(WIN32 OR EMSCRIPTEN)
    return()
  endif()
  get_property(names GLOBAL PROPERTY geombatch_program_names)
  set(text "result ${GEOMBATCH_RESULT_FILE}\nemulator\n")
  foreach(name ${names})
    geombatch_program_input(${name} input)
    geombatch_pack_relative(${CMAKE_INSTALL_BINDIR}/${name} program)
    geombatch_installed_page(${name} page)
    geombatch_pack_relative(${page} page)
    string(APPEND text "program ${name} ${input} ${program}\npage ${name} ${page}\n")
    # The standard-streams form, and the one-file sources of both forms,
    # installed in share/geombatch/sources/.
    if(TARGET ${name}-stdio)
      geombatch_pack_relative(${CMAKE_INSTALL_BINDIR}/${name}-stdio stdio)
      string(APPEND text "stdio ${name} ${stdio}\n"
        "source ${name} sources/${name}.cpp\nsource ${name}-stdio sources/${name}-stdio.cpp\n")
    endif()
  endforeach()
  geombatch_pack_relative(${GEOMBATCH_DOC_DESTINATION}/examples examples)
  string(APPEND text "examples ${examples}\n")
  get_property(lines GLOBAL PROPERTY geombatch_installed_manifest_lines)
  foreach(line ${lines})
    string(APPEND text "${line}\n")
  endforeach()
  set(manifest ${CMAKE_BINARY_DIR}/pack/programs.txt)
  file(GENERATE OUTPUT ${manifest} CONTENT "${text}")
  install(FILES ${manifest} DESTINATION ${GEOMBATCH_PACK_DATA})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/geombatch_pack DESTINATION ${GEOMBATCH_PACK_DATA}/pack
    FILES_MATCHING PATTERN "*.py" PATTERN __pycache__ EXCLUDE)

  file(RELATIVE_PATH modules /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${GEOMBATCH_PACK_DATA}/pack)
  file(RELATIVE_PATH installed_manifest /prefix/${CMAKE_INSTALL_BINDIR}
    /prefix/${GEOMBATCH_PACK_DATA}/programs.txt)
  geombatch_pack_launcher(${CMAKE_BINARY_DIR}/pack/geombatch-pack ${modules} ${installed_manifest})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/pack/geombatch-pack DESTINATION ${CMAKE_INSTALL_BINDIR})
  geombatch_manual_page(geombatch-pack ${PROJECT_SOURCE_DIR}/tools/geombatch-pack.1.in)
endfunction()
