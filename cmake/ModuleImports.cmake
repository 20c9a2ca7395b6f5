# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the symbols the Qt modules leave undefined that the program's layers
# define: IMPORTS, a linker script that keeps them in the program (EXTERN),
# and EXPORTS, the dynamic list that exports them to the modules.
# Run as: cmake -DNM=... -DMODULES=a.so;b.so -DLIBRARIES=a.a;b.a
#               -DIMPORTS=... -DEXPORTS=... -P ModuleImports.cmake
cmake_minimum_required(VERSION 3.25)

# nm_symbols(OUT ARGS...): the names nm prints with ARGS in POSIX format.
function(nm_symbols out)
  execute_process(COMMAND ${NM} --format=posix ${ARGN}
    OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${NM} ${ARGN} failed")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ([A-Za-z]) ")
      list(APPEND names "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

nm_symbols(undefinedRows --dynamic --undefined-only ${MODULES})
set(undefined "")
foreach(row IN LISTS undefinedRows)
  string(REGEX REPLACE "\\|.*$" "" name "${row}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  list(APPEND undefined "${name}")
endforeach()
list(REMOVE_DUPLICATES undefined)

nm_symbols(definedRows --defined-only ${LIBRARIES})
set(defined "")
foreach(row IN LISTS definedRows)
  if(row MATCHES "^(.+)\\|[TDBRVW]$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(imports "")
foreach(name IN LISTS undefined)
  list(FIND defined "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND imports "${name}")
  endif()
endforeach()
list(SORT imports)
if(NOT imports)
  message(FATAL_ERROR "the modules use no symbol of the program's layers: ${MODULES}")
endif()

list(JOIN imports "\n  " lines)
file(WRITE ${IMPORTS}.tmp "EXTERN(\n  ${lines}\n)\n")
list(JOIN imports ";\n  " lines)
file(WRITE ${EXPORTS}.tmp "{\n  ${lines};\n};\n")
file(RENAME ${IMPORTS}.tmp ${IMPORTS})
file(RENAME ${EXPORTS}.tmp ${EXPORTS})
