// SPDX-License-Identifier: MIT
// The camera's four MotionOscillators: their set-up from the settings and their step per frame.
#include "render/camera_motion.h"

#include "settings/settings.h"

#include <cmath>
#include <limits>

CameraTransform cameraTransform = RestingCamera;
MotionOscillator motionX = {};
MotionOscillator motionY = {};
MotionOscillator motionZ = {};
MotionOscillator motionZoom = {};

namespace {

// The zoom amplitude is given in tenths of the scale.
constexpr float ZoomAmplitudeUnit = 0.1f;

// time, counter and invTime, which every oscillator derives alike from its time setting.
void setOscillatorTime(MotionOscillator& oscillator, float timeSetting) {
    oscillator.time = wholeMotionTime(timeSetting);
    oscillator.counter = oscillator.time / 2;
    oscillator.invTime = oscillator.time != 0 ? 1.0f / static_cast<float>(oscillator.time) : 0.0f;
}

// (high - low) / time, worked out in double and rounded to float once.
float spanStepOf(float high, float low, std::int32_t time) {
    return static_cast<float>((static_cast<double>(high) - static_cast<double>(low)) /
                              static_cast<double>(time));
}

MotionOscillator rotationOscillator(float amplitude, float timeSetting) {
    MotionOscillator oscillator = {};
    oscillator.high = amplitude;
    oscillator.low = -amplitude;
    oscillator.rising = true;
    setOscillatorTime(oscillator, timeSetting);
    oscillator.spanStep =
        oscillator.time != 0 ? spanStepOf(oscillator.high, oscillator.low, oscillator.time) : 0.0f;
    return oscillator;
}

MotionOscillator zoomOscillator(float amplitude, float timeSetting) {
    MotionOscillator oscillator = {};
    oscillator.high = amplitude * ZoomAmplitudeUnit;
    // An amplitude of 0 makes low infinite: the scale then stands at 0.
    oscillator.low = 1.0f / oscillator.high;
    oscillator.rising = true;
    setOscillatorTime(oscillator, timeSetting);
    oscillator.spanStep = oscillator.time != 0 && oscillator.high > oscillator.low
                              ? spanStepOf(oscillator.high, oscillator.low, oscillator.time)
                              : 0.0f;
    return oscillator;
}

// One step of an oscillator; returns its output.
float advanceOscillator(MotionOscillator& oscillator) {
    if (oscillator.spanStep == 0.0f)
        return oscillator.high;
    double value = static_cast<double>(oscillator.counter) *
                   static_cast<double>(oscillator.invTime) *
                   static_cast<double>(oscillator.spanStep);
    if (oscillator.rising) {
        if (value > static_cast<double>(oscillator.high))
            oscillator.rising = false;
        oscillator.counter = oscillator.counter + 1;
    } else {
        if (value < static_cast<double>(oscillator.low))
            oscillator.rising = true;
        oscillator.counter = oscillator.counter - 1;
    }
    return static_cast<float>(value);
}

} // namespace

std::int32_t wholeMotionTime(float time) {
    // Settings hold whole numbers, but the store can give any 32-bit value; conversion of a
    // float beyond the range of the integer would be undefined.
    constexpr float Limit = 2147483648.0f;
    if (!(time > -Limit))
        return std::isnan(time) ? 0 : std::numeric_limits<std::int32_t>::min();
    if (!(time < Limit))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(time);
}

void setupCameraMotion() {
    motionX = rotationOscillator(Settings.rotX0, Settings.rotX1);
    motionY = rotationOscillator(Settings.rotY0, Settings.rotY1);
    motionZ = rotationOscillator(Settings.rotZ0, Settings.rotZ1);
    motionZoom = zoomOscillator(Settings.zoom0, Settings.zoom1);
}

void advanceCameraMotion() {
    cameraTransform.rotation.x = advanceOscillator(motionX);
    cameraTransform.rotation.y = advanceOscillator(motionY);
    cameraTransform.rotation.z = advanceOscillator(motionZ);
    cameraTransform.scale = advanceOscillator(motionZoom);
}
