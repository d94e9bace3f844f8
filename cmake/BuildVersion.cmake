# SPDX-License-Identifier: MIT
# The version a build calls itself: the release's number (the project's VERSION) on its own
# commit, and after it, so that a later build sorts after an earlier one (as Debian compares
# versions), VERSION+git.COMMITS.SHORT, COMMITS being the commits since the release and SHORT
# the commit built. The release's commit is its tag (vVERSION or VERSION) when there is one, else
# the commit that gave CHANGELOG.md the release's heading "## [VERSION] - DATE". A history
# without that commit (a shallow clone) gives VERSION+git.SHORT; a tree outside git gives
# VERSION and a note that says the commit is not known.
#
# Included, it defines quorvane_build_version(). Run as a script (cmake -P) with
# QUORVANE_SOURCE_DIR, QUORVANE_RELEASE and QUORVANE_VERSION_HEADER set, it writes the header
# the programs print from, touching it only when the version changed; with QUORVANE_PRINT set
# instead of the header, it prints the version.

# Sets version_var to the build's version and note_var to what --version adds after it.
function(quorvane_build_version source release version_var note_var)
  find_package(Git QUIET)
  set(git "${GIT_EXECUTABLE}")
  set(head "")
  if(git)
    execute_process(COMMAND "${git}" -C "${source}" rev-parse --short HEAD
      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(head "")
    endif()
  endif()
  if(head STREQUAL "")
    set(${version_var} "${release}" PARENT_SCOPE)
    set(${note_var} " (built outside git: which commit is not known)" PARENT_SCOPE)
    return()
  endif()
  set(base "")
  foreach(tag "v${release}" "${release}")
    execute_process(COMMAND "${git}" -C "${source}" rev-parse -q --verify "refs/tags/${tag}^{commit}"
      OUTPUT_VARIABLE base OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT base STREQUAL "")
      break()
    endif()
  endforeach()
  if(base STREQUAL "")
    execute_process(COMMAND "${git}" -C "${source}" log --format=%H "-S## [${release}] - "
      -- CHANGELOG.md
      OUTPUT_VARIABLE commits OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REGEX REPLACE ".*\n" "" base "${commits}")
  endif()
  set(count "")
  if(NOT base STREQUAL "")
    execute_process(COMMAND "${git}" -C "${source}" rev-list --count "${base}..HEAD"
      OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(count "")
    endif()
  endif()
  if(count STREQUAL "0")
    set(${version_var} "${release}" PARENT_SCOPE)
  elseif(count STREQUAL "")
    set(${version_var} "${release}+git.${head}" PARENT_SCOPE)
  else()
    set(${version_var} "${release}+git.${count}.${head}" PARENT_SCOPE)
  endif()
  set(${note_var} "" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quorvane_build_version("${QUORVANE_SOURCE_DIR}" "${QUORVANE_RELEASE}" version note)
  if(QUORVANE_PRINT)
    message("${version}${note}")
    return()
  endif()
  set(text "// Written by cmake/BuildVersion.cmake when the programs were built.\n"
    "#pragma once\n"
    "#define QUORVANE_VERSION \"${version}\"\n"
    "#define QUORVANE_VERSION_NOTE \"${note}\"\n")
  string(JOIN "" text ${text})
  set(old "")
  if(EXISTS "${QUORVANE_VERSION_HEADER}")
    file(READ "${QUORVANE_VERSION_HEADER}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${QUORVANE_VERSION_HEADER}" "${text}")
  endif()
endif()
