# SPDX-License-Identifier: MIT
# The record of where `cmake --install` put its files and which folders it created, kept as
# install_record.txt beside CMake's install_manifest.txt in the build folder, so that
# scripts/uninstall.sh removes the installed files and then those of these folders that are left
# empty, and never a folder that was there before. The install's first step
# (install_folders_before.cmake, which the top-level CMakeLists.txt asks for before any other
# rule) notes which folders of the list below, and of their parents, are missing; its last step
# (install_folders_after.cmake, asked for here, after every other rule) writes the record.
#
# Included at the end of the top-level CMakeLists.txt, when every install folder is known.

# Every folder the install rules put files in, relative to the prefix unless absolute.
set(quorvane_install_folders
  "${CMAKE_INSTALL_BINDIR}"
  "${CMAKE_INSTALL_LIBEXECDIR}/quorvane"
  "${QUORVANE_HACK_DIR}"
  "${QUORVANE_XSCREENSAVER_CONFIG_DIR}"
  "${CMAKE_INSTALL_MANDIR}/man6"
  "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  "${CMAKE_INSTALL_DATADIR}/applications/screensavers"
  "${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/quorvane@pellmarch/schemas"
  "${CMAKE_INSTALL_DOCDIR}/docs/images"
  "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
  "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")
# zsh's folder is chosen at install time (data/CMakeLists.txt): either may be the one.
if(QUORVANE_ZSH_COMPLETION_DIR STREQUAL "")
  list(APPEND quorvane_install_folders "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions"
    "${CMAKE_INSTALL_DATADIR}/zsh/site-functions")
else()
  list(APPEND quorvane_install_folders "${QUORVANE_ZSH_COMPLETION_DIR}")
endif()

file(CONFIGURE OUTPUT "${QUORVANE_INSTALL_FOLDER_LIST}" CONTENT [[
# Written by cmake/InstallFolders.cmake for the install's steps.
set(quorvane_install_folders "@quorvane_install_folders@")
set(quorvane_install_record "@PROJECT_BINARY_DIR@/install_record.txt")
]] @ONLY)

install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/install_folders_after.cmake\")")
