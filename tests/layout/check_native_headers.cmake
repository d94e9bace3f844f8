# SPDX-License-Identifier: MIT
# Fails when a native header is included where it does not belong. Outside src/platform/ and
# src/host/ none is: the effects and the rest of the system reach the window system only through
# the platform layer. Inside src/platform/, each window system's headers belong to its back end's
# folder: X11 and GLX to x11/, Wayland (wayland-scanner's protocol headers and xkbcommon included)
# to wayland/, EGL to the back ends and to the EGL layer that they share in wgl/. The run's driver
# (scrnsave/) and the rest of wgl/ include none. The dialogs' folder holds the Qt program's own
# native handles, and gdi/ measures the X root window when no back end has set the desktop size.
cmake_minimum_required(VERSION 3.25)
set(x11 "X11/|GL/glx")
set(wayland "wayland-|[A-Za-z0-9-]+-client-protocol\\.h|xkbcommon/")
set(egl "EGL/")
set(other "systemd/|Q[A-Za-z]+|qt|Qt")
set(any "${x11}|${wayland}|${egl}|${other}")

# Each folder of src/platform/ (or file, where one file of a folder is the exception) with the
# native headers it may include; a folder not listed may include none.
set(allowed_platform_x11 "X11/|GL/glx|EGL/")
set(allowed_platform_wayland "${wayland}|${egl}")
set(allowed_platform_headless "${egl}")
set(allowed_platform_wgl_egl_context_backend "${egl}")
set(allowed_platform_dialogs "${x11}|${wayland}|${other}")
set(allowed_platform_gdi_desktop_window "${x11}")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^host/")
    continue()
  endif()
  set(permitted "")
  if(source MATCHES "^platform/([^/]+)/([^/.]+)")
    set(folder ${CMAKE_MATCH_1})
    set(stem ${CMAKE_MATCH_2})
    if(DEFINED allowed_platform_${folder}_${stem})
      set(permitted "${allowed_platform_${folder}_${stem}}")
    elseif(DEFINED allowed_platform_${folder})
      set(permitted "${allowed_platform_${folder}}")
    endif()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${any})")
  foreach(line IN LISTS lines)
    if(NOT permitted STREQUAL "" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](${permitted})")
      continue()
    endif()
    list(APPEND offenders "${source}: ${line}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " report)
  message(FATAL_ERROR "native headers outside their back ends:\n  ${report}")
endif()
