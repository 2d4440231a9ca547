# Registers the GoogleTest suites of a test binary as ctest tests, GROUP suites in a row to a
# test (each test runs the binary once with --gtest_filter=<suite>.*:<suite>.*...; its name
# joins the suites' names with "+", so that `ctest -R <suite>` finds it). A start of the
# sanitized binary costs a sixth of a second; the groups save most of the several hundred.
# Run after every link of the binary (cmake -P) with
#   TEST_BINARY  the test executable
#   OUTPUT       the ctest include file to write
#   WORKDIR      the folder the tests run in
#   TIMEOUT      seconds a suite may take
#   GROUP        suites per ctest test (1 when not given)
execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_BINARY} --gtest_list_tests failed (${status}):\n${errors}${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
if(NOT GROUP)
  set(GROUP 1)
endif()
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot (a type or value comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH suites count)
set(script "")
set(names "")
set(filter "")
set(ingroup 0)
foreach(suite IN LISTS suites)
  if(ingroup GREATER 0)
    string(APPEND names "+")
    string(APPEND filter ":")
  endif()
  string(APPEND names "${suite}")
  string(APPEND filter "${suite}.*")
  math(EXPR ingroup "${ingroup} + 1")
  if(ingroup EQUAL GROUP)
    string(APPEND script
      "add_test([==[${names}]==] [==[${TEST_BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${names}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT})\n")
    set(names "")
    set(filter "")
    set(ingroup 0)
  endif()
endforeach()
if(ingroup GREATER 0)
  string(APPEND script
    "add_test([==[${names}]==] [==[${TEST_BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${names}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT})\n")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_BINARY} lists no test suites")
endif()
file(WRITE "${OUTPUT}.new" "${script}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
