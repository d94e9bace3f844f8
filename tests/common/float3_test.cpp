// SPDX-License-Identifier: MIT
#include "common/float3.h"

#include <gtest/gtest.h>

// Checks that += changes its left operand and that * multiplies matching components, using the sum
// as input: 1.5 * 2 gives 3.
TEST(Float3, AddInPlaceAndComponentWiseProduct) {
    Float3 position(1.0f, 2.0f, 3.0f);
    position += Float3(0.5f, -1.0f, 10.0f);
    EXPECT_EQ(position.x, 1.5f);
    EXPECT_EQ(position.y, 1.0f);
    EXPECT_EQ(position.z, 13.0f);

    Float3 product = position * Float3(2.0f, 0.8f, 0.0f);
    EXPECT_EQ(product.x, 3.0f);
    EXPECT_EQ(product.y, 0.8f);
    EXPECT_EQ(product.z, 0.0f);
}
