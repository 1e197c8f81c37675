# Fails when a parameterised test is named by its index (`Suite.Test/0`) rather than
# by its case's words: its suite lacks a name generator (see CaseName.h). Run by
# ctest as TestNames.EveryCaseIsNamedByItsWords, with -DCTEST and -DBUILD.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${rc}): ${errors}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*/[0-9]+\n" unnamed "${listing}")
if(unnamed)
  list(LENGTH unnamed n)
  foreach(line IN LISTS unnamed)
    string(REGEX REPLACE "Test +#[0-9]+: +([^\n]*)\n" "\\1" name "${line}")
    message("  named by an index: ${name}")
  endforeach()
  message(FATAL_ERROR "${n} test(s) named by an index, not by their case: give the suite's "
                      "INSTANTIATE_TEST_SUITE_P a name generator (tests/support/CaseName.h)")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: " all "${listing}")
list(LENGTH all n)
message(STATUS "${n} tests, every case named by its words")
