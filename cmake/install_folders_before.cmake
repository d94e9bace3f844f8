# SPDX-License-Identifier: MIT
# The first step of an install (cmake/InstallFolders.cmake): which of the folders it may put files
# in, and of their parents, do not exist yet. Leaves for install_folders_after.cmake the absolute
# DESTDIR (empty without one) in quorvane_install_destdir and, as absolute paths under it,
# every such folder in quorvane_install_known and those missing now in quorvane_install_missing.
# QUORVANE_INSTALL_FOLDER_LIST names the list of folders.
cmake_policy(VERSION 3.25)
include("${QUORVANE_INSTALL_FOLDER_LIST}")

set(quorvane_install_destdir "")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  get_filename_component(quorvane_install_destdir "$ENV{DESTDIR}" ABSOLUTE)
endif()
set(quorvane_install_known "")
set(quorvane_install_missing "")
foreach(folder IN LISTS quorvane_install_folders)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  get_filename_component(path "${quorvane_install_destdir}${folder}" ABSOLUTE)
  while(NOT path STREQUAL "/" AND NOT path IN_LIST quorvane_install_known)
    list(APPEND quorvane_install_known "${path}")
    if(NOT IS_DIRECTORY "${path}")
      list(APPEND quorvane_install_missing "${path}")
    endif()
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
