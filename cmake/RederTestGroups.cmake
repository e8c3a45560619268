# Run by ctest before it runs the tests (a directory's TEST_INCLUDE_FILES): lists the GoogleTest
# cases of one executable and registers them in groups, one process a group. Starting one of our
# test executables costs about as much as most of its tests, so a process per test spent most of
# the suite's time on start-up. A group holds the tests of one suite, at most
# REDER_TESTS_PER_PROCESS of them, and is named after the suite ("Suite", or "Suite:1", "Suite:2"
# when it is split); 1 keeps a process per test, named "Suite.Test" (for tests that each start
# players).
#
# Set by the caller: REDER_TEST_EXECUTABLE, REDER_TEST_TARGET, REDER_TESTS_PER_PROCESS,
# REDER_TEST_WORKING_DIRECTORY, REDER_TEST_ENVIRONMENT (a list), REDER_TEST_TIMEOUT,
# REDER_TEST_RUN_SERIAL (true: the groups run while no other test does).

if(NOT EXISTS "${REDER_TEST_EXECUTABLE}")
  add_test("${REDER_TEST_TARGET}_NOT_BUILT" "${REDER_TEST_TARGET}_NOT_BUILT")
  return()
endif()

set(listing "${REDER_TEST_EXECUTABLE}.groups-${REDER_TESTS_PER_PROCESS}-${REDER_TEST_RUN_SERIAL}-${REDER_TEST_TIMEOUT}.cmake")
if(NOT EXISTS "${listing}" OR "${REDER_TEST_EXECUTABLE}" IS_NEWER_THAN "${listing}")
  execute_process(COMMAND "${REDER_TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${REDER_TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE output RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${REDER_TEST_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  # Parameter comments may hold anything, semicolons too: drop them before the text becomes a list.
  string(REGEX REPLACE "[ ]+#[^\n]*" "" output "${output}")
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")

  set(registrations "")
  macro(reder_add_group group_name filter)
    string(APPEND registrations
      "add_test([==[${group_name}]==] \"${REDER_TEST_EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${group_name}]==] PROPERTIES WORKING_DIRECTORY \"${REDER_TEST_WORKING_DIRECTORY}\""
      " TIMEOUT ${REDER_TEST_TIMEOUT} ENVIRONMENT \"${REDER_TEST_ENVIRONMENT}\" RUN_SERIAL ${REDER_TEST_RUN_SERIAL}")
    # A skipped test marks its group skipped only where the group is that one test.
    if(REDER_TESTS_PER_PROCESS EQUAL 1)
      string(APPEND registrations " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endif()
    string(APPEND registrations ")\n")
  endmacro()
  # Registers the tests gathered for one suite, split into groups.
  macro(reder_add_suite)
    list(LENGTH members total)
    if(total GREATER 0)
      set(group "")
      set(part 0)
      foreach(member IN LISTS members)
        list(APPEND group "${member}")
        list(LENGTH group size)
        if(size EQUAL REDER_TESTS_PER_PROCESS)
          math(EXPR part "${part} + 1")
          reder_add_suite_group()
        endif()
      endforeach()
      list(LENGTH group size)
      if(size GREATER 0)
        math(EXPR part "${part} + 1")
        reder_add_suite_group()
      endif()
    endif()
    set(members "")
  endmacro()
  macro(reder_add_suite_group)
    string(REPLACE ";" ":" filter "${group}")
    if(REDER_TESTS_PER_PROCESS EQUAL 1)
      reder_add_group("${group}" "${filter}")
    elseif(total GREATER REDER_TESTS_PER_PROCESS)
      reder_add_group("${suite}:${part}" "${filter}")
    else()
      reder_add_group("${suite}" "${filter}")
    endif()
    set(group "")
  endmacro()

  set(suite "")
  set(members "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  (.+)$")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
        list(APPEND members "${suite}.${test}")
      endif()
    elseif(line MATCHES "^([^ ].*)\\.$")
      reder_add_suite()
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  reder_add_suite()
  file(WRITE "${listing}" "${registrations}")
endif()

include("${listing}")
