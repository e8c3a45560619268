# One GoogleTest executable per library, registered with CTest.
if(REDER_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# reder_test_sources(TARGET files...): adds test files only when tests are built.
function(reder_test_sources target)
  if(REDER_BUILD_TESTS)
    target_sources(${target} PRIVATE ${ARGN})
  endif()
endfunction()
