# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source includes a header of a layer above its own, when a
# painter's layer (draw, charts, print) includes the program's state, when code
# outside the Qt backend includes a Qt header, when code outside the
# platform's backends includes a header of the graphics libraries (cairo,
# fontconfig, FreeType, libpng), or when code outside the desktop launcher
# includes GLib's.
# Run as: cmake -DSOURCE_DIR=... -DLAYER_RULES=... -DSTAMP=... -P CheckLayers.cmake
# LAYER_RULES: "FOLDER=ALLOWED,ALLOWED|FOLDER=..." for every layer's folder,
# each naming the folders (its own among them) whose headers it may include;
# the top CMakeLists.txt makes it from the layers' links. STAMP is touched
# only when the check passes, so a failed check runs again on the next build.
cmake_minimum_required(VERSION 3.25)

# The Qt backend's folder: the only code that may include Qt, in the layers
# of its subfolders (platform/cairo, platform/qt/window, ...).
set(qtFolder "platform/qt")
# A Qt header: a class header (<QPainter>, <QtGui>) or one in a module's
# folder (<QtGui/QImage>).
set(qtHeader "^(Q[A-Za-z0-9]+|Qt[A-Za-z]*/.+)$")
# The backends that draw: the only code that may include the graphics
# libraries, cairo and what it draws text and images with.
set(graphicsFolders "platform/cairo" "platform/qt")
set(graphicsHeader "^(cairo(-[a-z]+)?\\.h|cairo/.+|fontconfig/.+|ft2build\\.h|freetype2?/.+|png\\.h)$")

# The desktop launcher: the only code that may include GLib (GIO, GObject).
set(glibFolder "platform/gio")
set(glibHeader "^(glib(-object|-unix)?\\.h|glib/.+|gio/.+|gobject/.+|gmodule\\.h)$")

# The program's state (the date shown and its day), which the console and
# the shell keep and hand down as values; the layers that paint and print
# draw only what they are handed.
set(stateHeaders "engine/program_day.h")
set(painterFolders "draw" "charts" "print")

set(layerFailures "")
set(stateFailures "")
set(qtFailures "")
set(graphicsFailures "")
set(glibFailures "")
string(REPLACE "|" ";" rules "${LAYER_RULES}")
set(folders "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*$" "" folder "${rule}")
  list(APPEND folders "${folder}")
endforeach()

# The layer folder that owns path (relative to the source root): the longest
# folder path begins with, as platform/cairo owns platform/cairo/cairo_dc.h
# although platform is a layer too; "" when none does.
function(owner_of path out)
  set(owner "")
  foreach(candidate IN LISTS folders)
    string(LENGTH "${candidate}" length)
    string(LENGTH "${owner}" ownerLength)
    string(FIND "${path}" "${candidate}/" at)
    if(at EQUAL 0 AND length GREATER ownerLength)
      set(owner "${candidate}")
    endif()
  endforeach()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# The file a quoted include names, relative to the source root. It is read
# from the including file's folder when it climbs ("../shell/settings.h") or
# names a file there, as the compiler does, else from the source root.
function(resolve_include includer header out)
  get_filename_component(dir "${includer}" DIRECTORY)
  if(header MATCHES "(^|/)\\.\\.(/|$)" OR EXISTS "${SOURCE_DIR}/${dir}/${header}")
    cmake_path(SET resolved NORMALIZE "${dir}/${header}")
  else()
    cmake_path(SET resolved NORMALIZE "${header}")
  endif()
  set(${out} "${resolved}" PARENT_SCOPE)
endfunction()

foreach(rule IN LISTS rules)
  string(REGEX REPLACE "=.*$" "" folder "${rule}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${rule}")
  string(REPLACE "," ";" allowed "${allowed}")
  list(JOIN allowed ", " shownAllowed)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    # A file below another layer's folder (platform/cairo in platform) is
    # that layer's.
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    owner_of("${relative}" owner)
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    # Square brackets, semicolons and backslashes would split CMake's list
    # of lines elsewhere than at line ends; no include's path holds them.
    file(READ "${path}" text)
    string(REGEX REPLACE "[][;\\]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^\">]+)[\">]")
        continue()
      endif()
      set(quoted "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      string(STRIP "${line}" shownLine)
      string(FIND "${folder}/" "${qtFolder}/" inQt)
      if(header MATCHES "${qtHeader}" AND NOT inQt EQUAL 0)
        string(APPEND qtFailures "  ${relative}: ${shownLine}\n")
        continue()
      endif()
      if(header MATCHES "${graphicsHeader}")
        set(inGraphics FALSE)
        foreach(graphicsFolder IN LISTS graphicsFolders)
          string(FIND "${folder}/" "${graphicsFolder}/" at)
          if(at EQUAL 0)
            set(inGraphics TRUE)
          endif()
        endforeach()
        if(NOT inGraphics)
          string(APPEND graphicsFailures "  ${relative}: ${shownLine}\n")
          continue()
        endif()
      endif()
      string(FIND "${folder}/" "${glibFolder}/" inGlib)
      if(header MATCHES "${glibHeader}" AND NOT inGlib EQUAL 0)
        string(APPEND glibFailures "  ${relative}: ${shownLine}\n")
        continue()
      endif()
      # Angle brackets name system and library headers; a quoted name without
      # a folder is the including folder's own or the source root's.
      if(NOT quoted STREQUAL "\"")
        continue()
      endif()
      resolve_include("${relative}" "${header}" target)
      if(target IN_LIST stateHeaders AND folder IN_LIST painterFolders)
        string(APPEND stateFailures "  ${relative}: ${shownLine}\n")
        continue()
      endif()
      if(target MATCHES "^\\.\\./")
        string(APPEND layerFailures
          "  ${relative}: ${shownLine} (outside the source tree; ${folder} may include only: ${shownAllowed})\n")
        continue()
      endif()
      if(NOT target MATCHES "/")
        continue()
      endif()
      owner_of("${target}" targetLayer)
      if(targetLayer STREQUAL "")
        # Not a layer's header (tests/, fuzz/): no layer may include it.
        string(REGEX REPLACE "/.*$" "" targetLayer "${target}")
      endif()
      if(NOT targetLayer IN_LIST allowed)
        string(APPEND layerFailures
          "  ${relative}: ${shownLine} (a header of ${targetLayer}; ${folder} may include only: ${shownAllowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

set(report "")
if(layerFailures)
  string(APPEND report "A layer includes a header of a layer above it:\n${layerFailures}")
endif()
if(stateFailures)
  list(JOIN painterFolders "/, " shownPainters)
  string(APPEND report "A painter's layer (${shownPainters}/) reads the program's state:\n${stateFailures}")
endif()
if(qtFailures)
  string(APPEND report "Code outside ${qtFolder}/ includes a Qt header:\n${qtFailures}")
endif()
if(graphicsFailures)
  list(JOIN graphicsFolders "/, " shownGraphics)
  string(APPEND report "Graphics headers outside ${shownGraphics}/:\n${graphicsFailures}")
endif()
if(glibFailures)
  string(APPEND report "Code outside ${glibFolder}/ includes a GLib header:\n${glibFailures}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
file(TOUCH "${STAMP}")
