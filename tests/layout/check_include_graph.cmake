# SPDX-License-Identifier: MIT
# Reads the #include "…" lines of src/ and fails on
# - a cycle between folders (a folder is src/X, or src/platform/X and src/host/X), and
# - a file of the system (every folder but platform/ and host/) that includes a header of the
#   platform other than its public Win32-style headers below, or any header of the host.
# The public headers are the services the system calls under their Win32 names, and nothing of
# how they are made (GLX, X11, Qt) or of the hooks through which the stand-ins reach the host.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(public_platform_headers
  platform/win32.h
  platform/wgl/wgl.h
  platform/gdi/gdi.h
  platform/threads/threads.h
  platform/registry/registry.h
  platform/dialogs/dialogs.h
  platform/dialogs/commctrl.h
  platform/dialogs/resources.h
  platform/dialogs/control_colours.h
  platform/shell/shellapi.h
  platform/shell/module_files.h
  platform/scrnsave/scrnsave.h)

function(folder_of path out)
  if(path MATCHES "^((platform|host)/[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^(platform|host)/[^/]+$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(folders "")
set(problems "")
foreach(source IN LISTS sources)
  folder_of(${source} from)
  list(APPEND folders ${from})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT EXISTS ${SOURCE_DIR}/${header})
      continue()
    endif()
    folder_of(${header} to)
    if(NOT from MATCHES "^(platform|host)" AND to MATCHES "^(platform|host)")
      list(FIND public_platform_headers ${header} index)
      if(index EQUAL -1)
        list(APPEND problems "${source} includes ${header}, which is no public header of the platform")
      endif()
    endif()
    if(NOT to STREQUAL from AND NOT to STREQUAL "")
      string(MAKE_C_IDENTIFIER "${from}" from_id)
      list(APPEND edges_${from_id} ${to})
      list(APPEND edge_files_${from_id} "${source} -> ${header}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES folders)

# Depth-first search from each folder; a folder met again on the current path closes a cycle.
function(visit folder path)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  list(FIND path ${folder} index)
  if(NOT index EQUAL -1)
    list(SUBLIST path ${index} -1 loop)
    list(APPEND loop ${folder})
    list(JOIN loop " -> " text)
    set_property(GLOBAL APPEND PROPERTY include_cycles "${text}")
    return()
  endif()
  get_property(done GLOBAL PROPERTY done_${id} SET)
  if(done)
    return()
  endif()
  list(APPEND path ${folder})
  set(targets ${edges_${id}})
  list(REMOVE_DUPLICATES targets)
  foreach(next IN LISTS targets)
    visit(${next} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY done_${id} TRUE)
endfunction()

foreach(folder IN LISTS folders)
  if(NOT folder STREQUAL "")
    visit(${folder} "")
  endif()
endforeach()
get_property(cycles GLOBAL PROPERTY include_cycles)
foreach(cycle IN LISTS cycles)
  list(APPEND problems "folders include each other: ${cycle}")
endforeach()

if(problems)
  list(JOIN problems "\n  " report)
  message(FATAL_ERROR "include graph of src/:\n  ${report}")
endif()
