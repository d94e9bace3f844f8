// SPDX-License-Identifier: MIT
// What a frame of the scene should show, worked out in double precision without OpenGL: the
// camera's ping-pong oscillators, the whole-scene transform, the fixed 4:3 projection into a
// viewport and the fixed-function lighting of the scene's one light and material.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scene_model {

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(double k, Vec3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 unit(Vec3 a) {
    return (1.0 / std::sqrt(dot(a, a))) * a;
}

constexpr double Pi = 3.14159265358979323846;
inline double radians(double degrees) {
    return degrees * Pi / 180.0;
}

// One camera oscillator, stepped as the camera motion steps it: a ping-pong whose output moves
// by (high - low) / time^2 per frame, starting from the counter time / 2.
struct Oscillator {
    float low = 0, high = 0, spanStep = 0, invTime = 0;
    float time = 0; // the whole-number time setting
    std::int32_t counter = 0;
    bool rising = true;

    static Oscillator rotation(float amplitude, float timeSetting) {
        Oscillator o;
        o.high = amplitude;
        o.low = -amplitude;
        o.setTime(static_cast<std::int32_t>(timeSetting));
        if (o.time != 0)
            o.spanStep = (amplitude - o.low) / o.time;
        return o;
    }
    static Oscillator zoom(float amplitude, float timeSetting) {
        Oscillator o;
        o.high = amplitude * 0.1f;
        o.low = 1.0f / o.high;
        o.setTime(static_cast<std::int32_t>(timeSetting));
        if (o.time != 0 && o.high > o.low)
            o.spanStep = (o.high - o.low) / o.time;
        return o;
    }
    float step() {
        if (spanStep == 0)
            return high;
        const double v = static_cast<double>(counter) * invTime * spanStep;
        if (rising) {
            rising = !(v > high);
            ++counter;
        } else {
            rising = v < low;
            --counter;
        }
        return static_cast<float>(v);
    }

    void setTime(std::int32_t whole) {
        time = static_cast<float>(whole);
        counter = whole / 2;
        invTime = whole != 0 ? 1.0f / time : 0.0f;
    }
};

// Rotation angles in degrees about X, Y and Z and the uniform scale.
struct Camera {
    Vec3 rotation{0, 0, 0};
    double scale = 1;
};

// A picture point (pixels, y up, the picture filling 0..W x 0..H) in eye coordinates: the
// picture's centre moved to the origin, zoomed, turned about Z, then Y, then X, and set 300
// units in front of the eye.
inline Vec3 eyePoint(const Camera& camera, Vec3 p, double screenWidth, double screenHeight) {
    Vec3 v = camera.scale * (p - Vec3{screenWidth / 2, screenHeight / 2, 0});
    const double z = radians(camera.rotation.z), y = radians(camera.rotation.y),
                 x = radians(camera.rotation.x);
    v = {v.x * std::cos(z) - v.y * std::sin(z), v.x * std::sin(z) + v.y * std::cos(z), v.z};
    v = {v.x * std::cos(y) + v.z * std::sin(y), v.y, -v.x * std::sin(y) + v.z * std::cos(y)};
    v = {v.x, v.y * std::cos(x) - v.z * std::sin(x), v.y * std::sin(x) + v.z * std::cos(x)};
    return v + Vec3{0, 0, -300};
}

// The projection: 120 degrees of view from top to bottom, a 4:3 aspect whatever the viewport,
// near plane 10, far plane 10000.
constexpr double FieldOfViewDegrees = 120;
constexpr double Aspect = static_cast<double>(640.0f / 480.0f);
constexpr double NearPlane = 10;
constexpr double FarPlane = 10000;

// Window coordinates of an eye point in a viewport of the given size: x from the left, y from
// the bottom, z the depth from 0 (near) to 1 (far).
inline Vec3 windowPoint(Vec3 eye, double viewportWidth, double viewportHeight) {
    const double f = 1.0 / std::tan(radians(FieldOfViewDegrees / 2));
    const double w = -eye.z;
    const double ndcX = f / Aspect * eye.x / w;
    const double ndcY = f * eye.y / w;
    const double ndcZ = ((FarPlane + NearPlane) / (NearPlane - FarPlane) * eye.z +
                         2 * FarPlane * NearPlane / (NearPlane - FarPlane)) /
                        w;
    return {(ndcX + 1) / 2 * viewportWidth, (ndcY + 1) / 2 * viewportHeight, (ndcZ + 1) / 2};
}

// The light and the material: a white point light at (0, 0, 1) in eye coordinates with ambient
// 0.1, diffuse 1 and specular 1; the default global ambient 0.2; a material whose ambient and
// diffuse colour is the current colour, with specular 1, shininess 50 and no emission; no local
// viewer, so the eye direction is +z everywhere.
constexpr double GlobalAmbient = 0.2;
constexpr double LightAmbient = 0.1;
constexpr double LightDiffuse = 1.0;
constexpr double LightSpecular = 1.0;
constexpr double MaterialSpecular = 1.0;
constexpr double Shininess = 50;
constexpr double Emission = 0.0;
constexpr Vec3 LightPosition{0, 0, 1};

// One colour channel, 0 to 1, of a vertex at an eye position with the given normal (any
// length: the scene normalises normals) whose current colour's channel is colour.
inline double litChannel(Vec3 eye, Vec3 normal, double colour) {
    const Vec3 n = unit(normal);
    const Vec3 toLight = unit(LightPosition - eye);
    const double diffuse = std::max(dot(n, toLight), 0.0);
    const Vec3 half = unit(toLight + Vec3{0, 0, 1});
    const double specular = diffuse > 0 ? std::pow(std::max(dot(n, half), 0.0), Shininess) : 0;
    const double value = Emission + GlobalAmbient * colour + LightAmbient * colour +
                         LightDiffuse * diffuse * colour +
                         LightSpecular * MaterialSpecular * specular;
    return std::min(value, 1.0);
}

} // namespace scene_model
