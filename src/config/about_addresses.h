// SPDX-License-Identifier: MIT
// The two addresses of the About box, which are both what its link labels show and what they
// open: the installed documentation, and a new mail about the program. The project has no web
// site and no mail address of its own; the mail link names no recipient and leaves the choice
// of one to the user.
#pragma once

#include <string>

#ifndef QUORVANE_DOCUMENTATION_URL
#error "QUORVANE_DOCUMENTATION_URL names the installed README as a file:// address"
#endif

// The README where the build was configured to install it.
constexpr const char* aboutWebAddress = QUORVANE_DOCUMENTATION_URL;
constexpr const char* aboutMailAddress = "mailto:?subject=Quorvane";
constexpr const char* aboutCreditLine = "Quorvane project";

// The folder of the running program's executable; empty when it cannot be told.
std::string aboutProgramFolder();

// The README as a file:// address: the one installed with the program in programFolder, beside
// it in its installed tree (as moved, or installed under another prefix), else aboutWebAddress.
std::string aboutDocumentationAddress(const std::string& programFolder);
