// SPDX-License-Identifier: MIT
#include "platform/x11/x11_image_order.h"

#include <cstdint>

// Looks at the lowest-addressed byte of a 32-bit 1, which is 1 just on little-endian hosts.
bool x11ImageInHostOrder(const XImage* image) {
    const std::uint32_t probe = 1;
    const bool hostLsbFirst = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    return (image->byte_order == LSBFirst) == hostLsbFirst;
}
