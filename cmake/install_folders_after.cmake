# SPDX-License-Identifier: MIT
# The last step of an install (cmake/InstallFolders.cmake): writes the record, a first line
# "DESTDIR=" with the install's absolute DESTDIR (empty without one), which the paths of the
# manifest leave out, then the folders on disk that installs from this build folder under that
# DESTDIR created: those that were missing at this one's start and exist now, and those an
# earlier one recorded that are still there. Fails when a file went into a folder that the list
# does not name, which the record would then miss.
cmake_policy(VERSION 3.25)

foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(folder "${quorvane_install_destdir}${file}" DIRECTORY)
  get_filename_component(folder "${folder}" ABSOLUTE)
  if(NOT folder IN_LIST quorvane_install_known)
    message(FATAL_ERROR "${file} is in a folder that cmake/InstallFolders.cmake does not list")
  endif()
endforeach()

set(destdir_line "DESTDIR=${quorvane_install_destdir}")
set(created "")
if(EXISTS "${quorvane_install_record}")
  file(STRINGS "${quorvane_install_record}" earlier)
  list(POP_FRONT earlier earlier_destdir_line)
  if(earlier_destdir_line STREQUAL destdir_line)
    set(created ${earlier})
  endif()
endif()
list(APPEND created ${quorvane_install_missing})
set(record "${destdir_line}\n")
set(recorded "")
foreach(folder IN LISTS created)
  if(IS_DIRECTORY "${folder}" AND NOT folder IN_LIST recorded)
    string(APPEND record "${folder}\n")
    list(APPEND recorded "${folder}")
  endif()
endforeach()
file(WRITE "${quorvane_install_record}" "${record}")
