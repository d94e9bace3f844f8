// SPDX-License-Identifier: MIT
// The screenshot file the desktop portal names in its answer: read as a picture only when it is
// plainly a picture file of the user's own, and removed once read when it is plainly the file
// the portal made for this call, so that a saver started every few minutes leaves no trail of
// screenshots in the user's pictures folder.
#pragma once

#include "host/desktop/picture.h"

#include <ctime>
#include <string>

// The largest file read: the whole desktop of several 8K outputs, as a PNG stored without
// compression, stays below it; a larger file is no screenshot of this desktop.
constexpr long long portalScreenshotMaxBytes = 256LL * 1024 * 1024;

// The picture in the file at path, an absolute path. Empty when the last component is a
// symbolic link, when the file is not a regular file, is another user's, is larger than
// portalScreenshotMaxBytes, or is neither PNG nor JPEG. Once read, the file is removed when it
// was born at or after callBegan (a CLOCK_REALTIME time), has no other name, and its name still
// names it; otherwise it is left as it is.
RgbPicture portalTakeScreenshotFile(const std::string& path, const std::timespec& callBegan);

// The same file, of an answer that came too late to be shown: removed under the same rules (a
// PNG or JPEG file of the user's own, made for the call, with one name), without being decoded.
void portalRemoveScreenshotFile(const std::string& path, const std::timespec& callBegan);
