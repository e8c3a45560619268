# One GoogleTest executable per library, registered with CTest.
if(REDER_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
endif()

# Seconds a test group may run before CTest stops it as hung: sanitized builds run several times
# slower and set more.
set(REDER_TEST_TIMEOUT 300 CACHE STRING "Seconds a test group may run before CTest stops it")

# Tests that run GL do it on Mesa's software rasteriser, without a display or GPU.
set(REDER_GLES_TEST_ENVIRONMENT
    EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true)

# reder_test_executable(NAME LIBS...): creates the test executable NAME;
# areas add their test sources to it with target_sources.
function(reder_test_executable name)
  if(NOT REDER_BUILD_TESTS)
    return()
  endif()
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  # Test sources are most of the build and are not optimised (the engine code they call is), which
  # cuts their compile time by about two thirds. A precompiled GoogleTest header saves nothing once
  # the sources compile in batches: loading it costs what parsing the headers once per batch does.
  # GoogleMock declares functions named Assert, which the engine's Assert macro would rewrite: in a
  # batch of sources it must come before any engine header.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE "#include <gmock/gmock.h>")
  # GCC only: clang 14 fails to emit some coroutine tests unoptimised under the sanitizers.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-O0>)
  reder_discover_tests(${name})
endfunction()

# reder_discover_tests(TARGET [ENVIRONMENT VAR=VALUE...]): registers the GoogleTest cases of
# TARGET with CTest when ctest starts, a suite's tests in groups run by one process each
# (cmake/RederTestGroups.cmake says why). A group holds at most the target's
# REDER_TESTS_PER_PROCESS tests (default 20); 1 gives each test a process of its own, for
# executables whose tests each start players.
function(reder_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  # Every run writes under a temporary folder of its own, removed when it ends.
  target_link_libraries(${target} PRIVATE tests_support_run_folder)
  set(per_process "$<TARGET_PROPERTY:${target},REDER_TESTS_PER_PROCESS>")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  string(CONCAT content
    "set(REDER_TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "set(REDER_TEST_TARGET [==[${target}]==])\n"
    "set(REDER_TESTS_PER_PROCESS $<IF:$<BOOL:${per_process}>,${per_process},20>)\n"
    "set(REDER_TEST_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "set(REDER_TEST_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])\n"
    "set(REDER_TEST_TIMEOUT ${REDER_TEST_TIMEOUT})\n"
    "set(REDER_TEST_RUN_SERIAL $<BOOL:$<TARGET_PROPERTY:${target},REDER_TESTS_RUN_SERIAL>>)\n"
    "include([==[${PROJECT_SOURCE_DIR}/cmake/RederTestGroups.cmake]==])\n")
  file(GENERATE OUTPUT "${script}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# reder_tests_per_process(TARGET N): at most N of TARGET's tests share a process (see
# reder_discover_tests); nothing when tests are not built.
function(reder_tests_per_process target count)
  if(REDER_BUILD_TESTS)
    set_target_properties(${target} PROPERTIES REDER_TESTS_PER_PROCESS ${count})
  endif()
endfunction()

# reder_tests_run_serial(TARGET): TARGET's tests run while no other test does, for tests that
# keep pace with real time; nothing when tests are not built.
function(reder_tests_run_serial target)
  if(REDER_BUILD_TESTS)
    set_target_properties(${target} PROPERTIES REDER_TESTS_RUN_SERIAL ON)
  endif()
endfunction()

# reder_test_sources(TARGET files...): adds test files only when tests are built.
function(reder_test_sources target)
  if(REDER_BUILD_TESTS)
    target_sources(${target} PRIVATE ${ARGN})
  endif()
endfunction()
