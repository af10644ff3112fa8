# The rendering of reals.
geombatch_unit_test(format_real_test ${CMAKE_CURRENT_SOURCE_DIR}/format_real_test.cpp)

# Developer tool for the exact cross-check (tests/tools/render_model.py); not
# a CTest test.
add_executable(render_dump ${CMAKE_CURRENT_SOURCE_DIR}/tools/render_dump.cpp)
target_link_libraries(render_dump PRIVATE geombatch_common)
