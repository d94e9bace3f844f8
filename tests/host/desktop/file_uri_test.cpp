// SPDX-License-Identifier: MIT
// The local path of a file URI another program hands over: the forms portals send, with their
// escapes decoded, and every form that names no plain local path refused.
#include "host/desktop/file_uri.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(FileUri, GivesTheLocalPathOfTheFormsPortalsSend) {
    // The accented name is split before "cran" because a hexadecimal escape in a C++ literal takes
    // as many hex digits as follow: in one piece, the c would be read as part of \xA9.
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///home/user/Pictures/Screenshot_20240501_101500.png",
         "/home/user/Pictures/Screenshot_20240501_101500.png"},
        {"file:///tmp/out.png", "/tmp/out.png"},
        {"file://localhost/tmp/out.png", "/tmp/out.png"},
        {"FILE://LocalHost/tmp/out.png", "/tmp/out.png"},
        {"file:///home/user/Bilder/Bildschirmfoto%20vom%202024-05-01%2010-15-00.png",
         "/home/user/Bilder/Bildschirmfoto vom 2024-05-01 10-15-00.png"},
        {"file:///home/user/Images/Capture%20d%E2%80%99%C3%A9cran.png",
         "/home/user/Images/Capture d\xE2\x80\x99\xC3\xA9"
         "cran.png"},
        {"file:///tmp/100%25%3f%23.png", "/tmp/100%?#.png"},
        {"file:///", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // Starting from a value no row expects makes a call that returns true without setting the
        // path fail the comparison.
        std::string path = "untouched";
        EXPECT_TRUE(fileUriLocalPath(c.uri, path));
        EXPECT_EQ(path, c.path);
    }
}

TEST(FileUri, RefusesWhatNamesNoPlainLocalPath) {
    // One slash and PATH_MAX letters make a path of PATH_MAX + 1 characters, past the limit even
    // before a closing NUL is counted.
    const std::string tooLong = "file:///" + std::string(PATH_MAX, 'a');
    const struct {
        const char* why;
        std::string uri;
    } cases[] = {
        {"another scheme", "https://example.org/tmp/out.png"},
        {"a scheme that only begins like it", "filex:///tmp/out.png"},
        {"a file URI without an authority", "file:/tmp/out.png"},
        {"another host", "file://example.org/tmp/out.png"},
        {"a host with a port", "file://localhost:80/tmp/out.png"},
        {"no path after the host", "file://localhost"},
        {"a query", "file:///tmp/out.png?size=1"},
        {"a fragment", "file:///tmp/out.png#top"},
        {"an escaped NUL", "file:///tmp/out.png%00.jpg"},
        {"an escaped slash", "file:///tmp/a%2Fout.png"},
        {"an escape cut short", "file:///tmp/out.png%2"},
        {"an escape that is not hexadecimal", "file:///tmp/out%zz.png"},
        {"a path longer than the system takes", tooLong},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string path = "untouched";
        EXPECT_FALSE(fileUriLocalPath(c.uri, path));
        // A refusal must leave the caller's string alone, so a half-decoded path, such as the part
        // before %zz, does not get out.
        EXPECT_EQ(path, "untouched");
    }
}

} // namespace
