# Read by ctest, not by the configure step: lists the GoogleTest suites of one test program and adds
# one test per suite, so that a suite's tests share one process and its set-up (the procedural art and
# sounds are made once per process). Tests are named "<program>.<suite>"; to run one case, run the
# program with --gtest_filter.
# Expects TEST_PROGRAM, TEST_PROGRAM_NAME and TEST_ENVIRONMENT (a ;-list) to be set before inclusion.
if(NOT EXISTS "${TEST_PROGRAM}")
  add_test("${TEST_PROGRAM_NAME}.NOT_BUILT" "${TEST_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # A program that cannot list its tests shows up as one failing test instead of silently none.
  add_test("${TEST_PROGRAM_NAME}.LISTING" "${TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in '.', maybe followed by a type comment.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${TEST_PROGRAM_NAME}.${suite}" "${TEST_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${TEST_PROGRAM_NAME}.${suite}" PROPERTIES ENVIRONMENT "${TEST_ENVIRONMENT}")
  endif()
endforeach()
