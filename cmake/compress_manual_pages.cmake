# SPDX-License-Identifier: MIT
# Run by CPack on its staged tree before it packs it: compresses every manual page with gzip -9n
# (no name or time stamp, so the package is the same from one build to the next).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9 -n "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
