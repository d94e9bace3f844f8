// SPDX-License-Identifier: MIT
// Implements the shared-memory buffer: a memfd mapped here and handed to wl_shm as a pool of one
// buffer.
#include "host/desktop/wayland_shm_buffer.h"

#include "host/desktop/picture.h"

#include <wayland-client.h>

#include <cstdint>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

// Every early return leaves buffer null, so valid() is false, and the destructor still releases
// whatever was obtained by then.
WaylandShmBuffer::WaylandShmBuffer(wl_shm* shm, int width, int height, int stride,
                                   std::uint32_t format) {
    if (shm == nullptr || !pictureSizeAllowed(width, height) ||
        stride < static_cast<long long>(width) * 4)
        return;
    // Multiplied in 64 bits because wl_shm takes a signed 32-bit size: stride 65536 by 32768 rows
    // gives 2147483648, one too many.
    const long long bytes = static_cast<long long>(stride) * height;
    if (bytes > std::numeric_limits<std::int32_t>::max())
        return;
    size = static_cast<std::size_t>(bytes);
    fd = memfd_create("quorvane-output-copy", MFD_CLOEXEC);
    // A new memfd is empty; without this length, touching the mapping would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
        return;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return;
    memory = static_cast<std::uint8_t*>(mapped);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The buffer keeps the pool's memory alive in the compositor, so the pool object can go at
    // once.
    wl_shm_pool_destroy(pool);
}

WaylandShmBuffer::~WaylandShmBuffer() {
    // Destroying the buffer sends a request, so the connection must still exist here.
    if (buffer != nullptr)
        wl_buffer_destroy(buffer);
    if (memory != nullptr)
        munmap(memory, size);
    if (fd >= 0)
        close(fd);
}
