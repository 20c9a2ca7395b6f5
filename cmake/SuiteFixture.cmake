# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the suite takes part in the fixture zentrik_suite, whose
# cleanup test (Suite.LeavesNoProcessBehind, tests/no_process_left_test.py)
# ctest therefore runs once all of them have ended, even in parallel runs.
#
# zentrik_join_suite([TARGET [FIXTURE...]]...) is called at the end of each
# folder with tests: the tests added there with add_test join now; those
# that gtest_discover_tests lists when ctest runs join through a script of
# the folder's that ctest reads after the lists: one entry per test program,
# "program" or "program:fixture" for a program whose tests need another
# fixture too (set_tests_properties replaces the property, and a ctest
# script cannot read it).
function(zentrik_join_suite)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} FIXTURES_CLEANUP cleanup)
    if(cleanup STREQUAL "zentrik_suite")
      continue()
    endif()
    get_test_property(${test} FIXTURES_REQUIRED fixtures)
    if(NOT fixtures)
      set(fixtures "")
    endif()
    list(APPEND fixtures zentrik_suite)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endforeach()
  set(script "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(POP_FRONT parts target)
    list(APPEND parts zentrik_suite)
    string(APPEND script "foreach(test IN LISTS ${target}_TESTS)\n"
                         "  set_tests_properties(\"\${test}\" PROPERTIES FIXTURES_REQUIRED \"${parts}\")\n"
                         "endforeach()\n")
  endforeach()
  if(script)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/zentrik_join_suite.cmake)
    file(WRITE ${file} "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
