# SPDX-License-Identifier: MIT
# Fails when a file outside src/platform/ and src/host/ includes an X11, GLX, EGL, Wayland
# (wayland-scanner's protocol headers included), xkbcommon, sd-bus or Qt header: the effects and the rest
# of the system reach the window system only through the platform layer. Inside it, the run's driver and what every window system and GL context back
# end shares include none either: each native header belongs to its back end's own files.
cmake_minimum_required(VERSION 3.25)
set(shared_by_every_back_end
  platform/scrnsave/saver_run.cpp
  platform/scrnsave/window_system.h
  platform/scrnsave/window_system_choice.cpp
  platform/wgl/device_context.h
  platform/wgl/gl_context_kind.cpp
  platform/wgl/gl_context_kind.h
  platform/wgl/gl_preload.cpp
  platform/wgl/gl_preload.h
  platform/wgl/gl_target_window.h
  platform/wgl/wgl_context.cpp
  platform/wgl/wgl_device_context.cpp
  platform/wgl/wgl_pixel_format.cpp)
set(native "^[ \t]*#[ \t]*include[ \t]*[<\"](X11/|GL/glx|EGL/|wayland-|[A-Za-z0-9-]+-client-protocol\\.h|xkbcommon/|systemd/|Q[A-Za-z]+|qt|Qt)")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(platform|host)/" AND NOT source IN_LIST shared_by_every_back_end)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${native}")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
foreach(source IN LISTS shared_by_every_back_end)
  if(NOT EXISTS ${SOURCE_DIR}/${source})
    list(APPEND offenders "${source}: listed as shared by every back end, but missing")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " report)
  message(FATAL_ERROR "native headers outside their back ends:\n  ${report}")
endif()
