# SPDX-License-Identifier: MIT
# Wayland's client library, wayland-egl (EGL window surfaces on it), xkbcommon (which reads a
# Wayland keyboard's keymap), and the protocol glue that wayland-scanner makes from protocol XML:
# quorvane_wayland_protocol(TARGET XML...) adds to TARGET, for each XML file, the generated
# NAME-protocol.c and puts NAME-client-protocol.h on its include path.
# quorvane_wayland_server_headers(TARGET XML...) puts NAME-server-protocol.h on TARGET's include
# path, for a compositor of the tests' own; the protocol's code is the same as a client's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WaylandClient REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(Xkbcommon REQUIRED IMPORTED_TARGET xkbcommon)
pkg_check_modules(WaylandEgl REQUIRED IMPORTED_TARGET wayland-egl)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols not found (the Debian package wayland-protocols)")
endif()
pkg_get_variable(wayland_scanner_hint wayland-scanner wayland_scanner)
find_program(WAYLAND_SCANNER NAMES wayland-scanner HINTS ${wayland_scanner_hint} REQUIRED)

function(quorvane_wayland_protocol target)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out_dir}/${name}-client-protocol.h)
    set(code ${out_dir}/${name}-protocol.c)
    add_custom_command(OUTPUT ${header}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      DEPENDS ${xml} VERBATIM)
    add_custom_command(OUTPUT ${code}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    # The scanner's code is not ours to hold to our warnings.
    set_source_files_properties(${code} PROPERTIES COMPILE_OPTIONS "-w")
    target_sources(${target} PRIVATE ${code} ${header})
  endforeach()
  target_include_directories(${target} SYSTEM PUBLIC ${out_dir})
endfunction()

function(quorvane_wayland_server_headers target)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-server-protocols)
  file(MAKE_DIRECTORY ${out_dir})
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out_dir}/${name}-server-protocol.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${WAYLAND_SCANNER} server-header ${xml} ${header}
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${header})
  endforeach()
  target_include_directories(${target} SYSTEM PUBLIC ${out_dir})
endfunction()
