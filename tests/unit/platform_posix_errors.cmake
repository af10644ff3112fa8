# The error numbering of the POSIX platform layer.
if(NOT WIN32)
  geombatch_unit_test(platform_posix_errors_test
    ${CMAKE_CURRENT_SOURCE_DIR}/platform_posix_errors_test.cpp)
endif()
