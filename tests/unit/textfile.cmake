geombatch_unit_test(textfile_test
  ${CMAKE_CURRENT_SOURCE_DIR}/textfile_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/power_of_ten_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/memory_platform.cpp)
