// SPDX-License-Identifier: MIT
// The configuration dialog lives in a program of its own, quorvane-config, so that a saver run
// never loads the widget toolkit: quorvane hands a configuration command line over to it.
#pragma once

// Replaces the process with quorvane-config and the same arguments: the one beside the running
// binary (the build tree), else ../libexec/quorvane/quorvane-config from its folder (an
// installed bin/). Returns only when neither can be started, with the exit code to end with.
int hostExecConfiguration(char** argv);
