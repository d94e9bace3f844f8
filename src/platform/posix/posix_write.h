// Writing to a file descriptor over POSIX write(2), shared by the platform layer's file stores.
#pragma once

#include <string>

// Writes all of bytes to fd, retrying short writes and EINTR; false on any other failure.
bool posixWriteAll(int fd, const std::string& bytes);
