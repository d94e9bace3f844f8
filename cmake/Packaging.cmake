# SPDX-License-Identifier: MIT
# The Debian package that `cpack -G DEB` builds from the install tree under /usr: its control
# fields (the dependencies worked out from the binaries by dpkg-shlibdeps), and the two files
# Debian wants in every package's documentation folder, the copyright and the changelog, made
# from LICENSE and from the first entry of CHANGELOG.md.

# The release in CHANGELOG.md must be the project's version: its date goes into the package.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" quorvane_release
  REGEX "^## \\[[0-9.]+\\] - [0-9]+-[0-9]+-[0-9]+$" LIMIT_COUNT 1)
if(NOT quorvane_release MATCHES "^## \\[([0-9.]+)\\] - ([0-9]+)-([0-9]+)-([0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md names no release as \"## [VERSION] - YYYY-MM-DD\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md starts with ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(year ${CMAKE_MATCH_2})
math(EXPR month "${CMAKE_MATCH_3} + 0")
math(EXPR day "${CMAKE_MATCH_4} + 0")

# The release date as RFC 5322 wants it: the weekday by Zeller's congruence (0 is Saturday).
set(zeller_month ${month})
set(zeller_year ${year})
if(month LESS 3)
  math(EXPR zeller_month "${month} + 12")
  math(EXPR zeller_year "${year} - 1")
endif()
math(EXPR weekday "(${day} + 13 * (${zeller_month} + 1) / 5 + ${zeller_year} % 100 + \
  ${zeller_year} % 100 / 4 + ${zeller_year} / 400 + 5 * (${zeller_year} / 100)) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
list(GET weekday_names ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET month_names ${month_index} month_name)
set(QUORVANE_RELEASE_DATE "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")

# The package's version is the build's (cmake/BuildVersion.cmake), as the programs print it.
include("${PROJECT_SOURCE_DIR}/cmake/BuildVersion.cmake")
quorvane_build_version("${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}" QUORVANE_PACKAGE_VERSION note)
if(QUORVANE_PACKAGE_VERSION STREQUAL PROJECT_VERSION)
  set(changelog_entry "Release ${PROJECT_VERSION}")
else()
  set(changelog_entry "A build of the work after release ${PROJECT_VERSION}")
endif()

set(QUORVANE_MAINTAINER "The Quorvane project <quorvane@users.noreply.invalid>")

set(package_doc "${PROJECT_BINARY_DIR}/package-doc")
# The Debian changelog of a native package: one entry, pointing at CHANGELOG.md.
file(WRITE "${package_doc}/changelog"
  "quorvane (${QUORVANE_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * ${changelog_entry}; what it offers is in CHANGELOG.md beside this file.\n\n"
  " -- ${QUORVANE_MAINTAINER}  ${QUORVANE_RELEASE_DATE}\n")
# The machine-readable copyright file, the licence's text indented as the format wants.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE "${package_doc}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: quorvane\n\n"
  "Files: *\n"
  "Copyright: ${year} the Quorvane project\n"
  "License: Expat\n"
  " ${licence}\n")

# Debian's names and modes: the changelog compressed without a time stamp, both files 0644.
find_program(QUORVANE_GZIP gzip)
install(FILES "${package_doc}/copyright" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(CODE "
  set(doc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  message(STATUS \"Installing: \${doc}/changelog.gz\")
  file(MAKE_DIRECTORY \"\${doc}\")
  execute_process(COMMAND \"${QUORVANE_GZIP}\" -9 -n -c \"${package_doc}/changelog\"
    OUTPUT_FILE \"\${doc}/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD \"\${doc}/changelog.gz\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES
    \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/changelog.gz\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION "${QUORVANE_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "the Quorvane project")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D OpenGL screen saver that animates a desktop snapshot")
# Lines of at most 80 columns, as the control file wants them.
set(CPACK_PACKAGE_DESCRIPTION [[
Quorvane takes a snapshot of the desktop when it starts and animates it until
the keyboard or mouse is touched: as a wall of textured boxes that break
loose, tumble, split and leave spark trails, or as a rippling, lit grid mesh.
.
It runs as an XScreenSaver hack (quorvane --register-xscreensaver adds it to
the user's list), in a window of its own or full screen, and has a
configuration dialog of its own with nine presets.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mesa's drivers and its EGL vendor library are loaded at run time (no library names them), as
# is Qt's Wayland platform plugin, which makes the dialog a native Wayland window (without it,
# the dialog runs in XWayland); xdg-open opens the About box's links; XScreenSaver and swayidle
# are the hosts that start it, and the desktop portal gives a Wayland run its desktop where the
# compositor copies none (KDE).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, swayidle, xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's manual pages are compressed; a plain install keeps them as they are.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/compress_manual_pages.cmake")
include(CPack)
