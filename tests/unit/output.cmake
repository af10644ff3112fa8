geombatch_unit_test(output_test
  ${CMAKE_CURRENT_SOURCE_DIR}/output_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runtime_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/memory_platform.cpp)
