# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the layer check on the fixture tree FIXTURE with the real tree's
# LAYER_RULES. A fixture with a refused.txt must fail, leave no stamp and
# name every line of refused.txt in its report; one without must pass and
# touch the stamp.
# Run as: cmake -DCHECK=... -DFIXTURE=... -DLAYER_RULES=... -DSTAMP=... -P layer_check_fixture.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE "${STAMP}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} "-DLAYER_RULES=${LAYER_RULES}" -DSTAMP=${STAMP}
          -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(NOT EXISTS "${FIXTURE}/refused.txt")
  if(NOT result EQUAL 0 OR NOT EXISTS "${STAMP}")
    message(FATAL_ERROR "The check refused a fixture it must pass:\n${output}")
  endif()
  return()
endif()

if(result EQUAL 0 OR EXISTS "${STAMP}")
  message(FATAL_ERROR "The check passed a fixture it must refuse:\n${output}")
endif()
file(STRINGS "${FIXTURE}/refused.txt" wanted)
foreach(line IN LISTS wanted)
  string(FIND "${output}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "The report lacks \"${line}\":\n${output}")
  endif()
endforeach()
