// SPDX-License-Identifier: MIT
// A wl_buffer over memory of the process's own (a memfd shared with the compositor through
// wl_shm), for a compositor to copy an output into.
#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

class WaylandShmBuffer {
  public:
    // A buffer of width x height pixels of the wl_shm format, stride bytes a row; valid() tells
    // whether it could be made.
    WaylandShmBuffer(wl_shm* shm, int width, int height, int stride, std::uint32_t format);
    ~WaylandShmBuffer();
    WaylandShmBuffer(const WaylandShmBuffer&) = delete;
    WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

    bool valid() const { return buffer != nullptr; }
    wl_buffer* wlBuffer() const { return buffer; }
    const std::uint8_t* bytes() const { return memory; }

  private:
    wl_buffer* buffer = nullptr;
    std::uint8_t* memory = nullptr;
    std::size_t size = 0;
    int fd = -1;
};
