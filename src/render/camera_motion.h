// SPDX-License-Identifier: MIT
// The camera motion: the whole-scene transform and the four ping-pong oscillators (rotation
// about X, Y and Z, and a uniform zoom) that rock and zoom the picture once per frame.
#pragma once

#include "common/float3.h"

#include <cstdint>

// The transform that every frame applies to the whole scene, about the picture's centre.
struct CameraTransform {
    Float3 rotation; // degrees about X, Y and Z
    float scale;
    Float3 translation;
};

// The camera at rest: no rotation, scale 1, the picture 300 units in front of the eye.
constexpr CameraTransform RestingCamera = {{0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 0.0f, -300.0f}};

// One ping-pong between low and high whose output moves by invTime * spanStep per frame.
struct MotionOscillator {
    float low;
    float high;           // also where an oscillator without motion stands
    float spanStep;       // (high - low) / time; 0 when the oscillator does not move
    float invTime;        // 1 / time, or 0
    std::int32_t counter; // the output is proportional to it
    std::int32_t time;
    bool rising;
};

extern CameraTransform cameraTransform;
extern MotionOscillator motionX;
extern MotionOscillator motionY;
extern MotionOscillator motionZ;
extern MotionOscillator motionZoom;

// Sets the four oscillators from the rotX0 ... zoom1 settings.
void setupCameraMotion();

// Moves each oscillator one step, in the order X, Y, Z, zoom, writing the camera's rotation
// and scale.
void advanceCameraMotion();

// The time setting as a whole number: truncated toward zero and held within 32 bits.
std::int32_t wholeMotionTime(float time);
