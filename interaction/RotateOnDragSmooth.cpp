/*
 * Turns horizontal pointer movement into a smoothed yaw. A press records the starting position,
 * and each drag event measures from the last position, passes the difference through dragStep and
 * sets the rotation. The angle and velocity carry over between drags.
 */
#include "interaction/RotateOnDragSmooth.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Transform.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(RotateOnDragSmooth);

namespace {

// Critically damped approach of `current` to `target` over about `smoothTime` seconds.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e to the power of -x, so the remaining gap shrinks smoothly even when dt is
    // large.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    return target + (change + temp) * exp;
}

}  // namespace

float RotateOnDragSmooth::dragStep(float amount, float dx, float speed, float dt, float& velocity) {
    amount += dx * speed * dt;
    // With amount 0, dx 10, speed 5, dt 0.02 and velocity 0, amount becomes 1, the target 11 and
    // the result about 1.62.
    return smoothDamp(amount, amount + dx, velocity, 0.1f, dt);
}

void RotateOnDragSmooth::onPointerDown(const eng::PointerEventData& e) {
    _lastMousePosition = {e.position.x, e.position.y, 0};
}

void RotateOnDragSmooth::onDrag(const eng::PointerEventData& e) {
    const float dx = e.position.x - _lastMousePosition.x;
    const float dt = static_cast<float>(world().time().deltaTime);
    _rotateAmount = dragStep(_rotateAmount, dx, _rotateSpeed, dt, _rotateVelocity);
    transform().setRotation(eng::eulerToQuat({0, _rotateAmount, 0}));
    _lastMousePosition = {e.position.x, e.position.y, 0};
}
