// SPDX-License-Identifier: MIT
// Float3: three 32-bit floats for positions, velocities, angles in degrees, scale factors,
// normals and texture coordinates.
#pragma once

struct Float3 {
    float x;
    float y;
    float z;

    // Left uninitialised, as every user assigns it before reading.
    Float3() = default;
    constexpr Float3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    void set(float xValue, float yValue, float zValue) {
        x = xValue;
        y = yValue;
        z = zValue;
    }

    Float3& operator+=(const Float3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    // The component-wise product.
    Float3 operator*(const Float3& other) const { return {x * other.x, y * other.y, z * other.z}; }
};
