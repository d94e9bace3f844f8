# SPDX-License-Identifier: MIT
# Fails when a file outside src/platform/ and src/host/ includes an X11, GLX, EGL, Wayland
# (wayland-scanner's protocol headers included), xkbcommon or Qt header: the effects and the rest
# of the system reach the windowing system only through the platform layer.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(platform|host)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](X11/|GL/glx|EGL/|wayland-|[A-Za-z0-9-]+-client-protocol\\.h|xkbcommon/|Q[A-Za-z]+|qt|Qt)")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " report)
  message(FATAL_ERROR "native headers outside src/platform/ and src/host/:\n  ${report}")
endif()
