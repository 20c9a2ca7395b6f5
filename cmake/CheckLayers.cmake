# Fails when a source includes a header of a layer above its own.
# Run as: cmake -DSOURCE_DIR=... -DLAYER_RULES=... -DSTAMP=... -P CheckLayers.cmake
# LAYER_RULES: "FOLDER=ALLOWED,ALLOWED|FOLDER=..." for every layer's folder,
# each naming the folders (its own among them) whose headers it may include;
# the top CMakeLists.txt makes it from the layers' links.
cmake_minimum_required(VERSION 3.25)

set(failures "")
string(REPLACE "|" ";" rules "${LAYER_RULES}")
set(folders "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*$" "" folder "${rule}")
  list(APPEND folders "${folder}")
endforeach()

foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*$" "" folder "${rule}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${rule}")
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    # A file below another layer's folder (platform/qt in platform) is that
    # layer's.
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    set(owner "")
    foreach(candidate IN LISTS folders)
      string(LENGTH "${candidate}" length)
      string(LENGTH "${owner}" ownerLength)
      string(FIND "${relative}" "${candidate}/" at)
      if(at EQUAL 0 AND length GREATER ownerLength)
        set(owner "${candidate}")
      endif()
    endforeach()
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" target "${line}")
      if(NOT target IN_LIST allowed)
        list(JOIN allowed ";" shownAllowed)
        string(APPEND failures "  ${relative}: ${line} (${folder} may include only: ${shownAllowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "A layer includes a header of a layer above it:\n${failures}")
endif()
file(TOUCH "${STAMP}")
