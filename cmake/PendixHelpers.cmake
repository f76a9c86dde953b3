# Helpers for the test suite.
#
# pendix_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib... [DISPLAY])
#   Builds a GoogleTest executable and registers it with CTest. DISPLAY runs it
#   through scripts/with-display, which starts Xvfb when no X server is reachable
#   and selects SDL's X11 driver, so GL tests run on the real Mesa driver.
function(pendix_add_gtest NAME)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(T_DISPLAY)
    add_test(NAME ${NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:${NAME}>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  else()
    add_test(NAME ${NAME} COMMAND ${NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
  set_tests_properties(${NAME} PROPERTIES TIMEOUT 600)
  if(T_DISPLAY)
    pendix_gl_test_properties(${NAME})
  endif()
endfunction()

# Tests that load the GL driver run without leak detection in the sanitizer
# build: llvmpipe's JIT keeps allocations whose stacks end in code that is gone
# by exit, so its reports cannot be told from ours. Every other test keeps it.
function(pendix_gl_test_properties)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()
