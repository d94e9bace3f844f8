// SPDX-License-Identifier: MIT
// Implements the --y4m stream over stdio. The frame's planes are converted into one buffer kept
// from frame to frame, and written after a "FRAME" line.
#include "host/video/y4m_stream.h"

#include "host/video/y4m_frame.h"
#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/wake_pipe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Y4mStream {
    std::FILE* file = nullptr;
    bool toStandardOutput = false;
    std::string path;
    int width = 0; // 0 until the header is written
    int height = 0;
    int failure = 0; // the errno of the first write that failed
    std::vector<std::uint8_t> planes;
};

Y4mStream stream;

std::string quotedPath() {
    return stream.toStandardOutput ? std::string("standard output") : posixQuoted(stream.path);
}

// C420jpeg names the chroma's siting; XCOLORRANGE=FULL, ffmpeg's own extension, says that the
// values are JPEG's full range, which a reader would otherwise take for video's 16 to 235.
bool writeHeader(int width, int height) {
    return std::fprintf(stream.file,
                        "YUV4MPEG2 W%d H%d F60:1 Ip A1:1 C420jpeg XCOLORRANGE=FULL\n", width,
                        height) > 0;
}

} // namespace

std::string y4mStreamOpen(const std::string& path) {
    stream = Y4mStream{};
    stream.path = path;
    stream.toStandardOutput = path == "-";
    stream.file = stream.toStandardOutput ? stdout : std::fopen(path.c_str(), "wbe");
    if (stream.file == nullptr) {
        const int opened = errno;
        return "cannot write the --y4m stream " + posixQuoted(path) + ": " +
               std::strerror(opened);
    }
    return std::string();
}

bool y4mStreamWriting() {
    return stream.file != nullptr && stream.failure == 0;
}

void y4mStreamWriteFrame(const std::uint8_t* rgba, int width, int height) {
    if (!y4mStreamWriting())
        return;
    errno = 0;
    bool written = true;
    if (stream.width == 0) {
        stream.width = width;
        stream.height = height;
        written = writeHeader(width, height);
    }
    y4mConvertFrame(rgba, width, height, stream.width, stream.height, &stream.planes);
    written = written && std::fputs("FRAME\n", stream.file) >= 0 &&
              std::fwrite(stream.planes.data(), 1, stream.planes.size(), stream.file) ==
                  stream.planes.size();
    if (!written) {
        stream.failure = errno != 0 ? errno : EIO;
        scrnsaveEndRun();
    }
}

std::string y4mStreamClose() {
    if (stream.file == nullptr)
        return std::string();
    errno = 0;
    if (std::fflush(stream.file) != 0 && stream.failure == 0)
        stream.failure = errno != 0 ? errno : EIO;
    if (!stream.toStandardOutput && std::fclose(stream.file) != 0 && stream.failure == 0)
        stream.failure = errno != 0 ? errno : EIO;
    const int failure = stream.failure;
    const std::string named = quotedPath();
    stream = Y4mStream{};
    if (failure != 0)
        return "the --y4m stream to " + named + " could not be written whole: " +
               std::strerror(failure);
    return std::string();
}
