// Implements aboutDocumentationAddress: the README's place relative to the folder of the program
// that shows the About box, which the build sets from the install layout.
#include "config/about_addresses.h"

#include "platform/posix/posix_program_files.h"

#ifndef QUORVANE_DOCUMENTATION_FROM_PROGRAM
#error "QUORVANE_DOCUMENTATION_FROM_PROGRAM names the README relative to the dialog's program"
#endif

std::string aboutDocumentationAddress(const std::string& programFolder) {
    const std::string installed =
        posixInstalledFile(programFolder, QUORVANE_DOCUMENTATION_FROM_PROGRAM);
    return installed.empty() ? aboutWebAddress : "file://" + installed;
}
