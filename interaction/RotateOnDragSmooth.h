#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"
#include "platform/ui/PointerHandler.h"

// An object the player turns about its vertical axis by dragging across it.
class RotateOnDragSmooth : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(RotateOnDragSmooth)
public:
    float _rotateSpeed = 5;
    float _rotateAmount = 0;  // degrees
    eng::Vec3 _lastMousePosition{0, 0, 0};
    float _rotateVelocity = 0;

    // One drag step of `dx` pixels over `dt` seconds: the new yaw, with the
    // smoothing state updated.
    static float dragStep(float amount, float dx, float speed, float dt, float& velocity);

    void fields(eng::FieldVisitor& f) override {
        f("_rotateSpeed", _rotateSpeed);
        f("_rotateAmount", _rotateAmount);
        f("_lastMousePosition", _lastMousePosition);
        f("_rotateVelocity", _rotateVelocity);
    }
    void onPointerDown(const eng::PointerEventData& e) override;
    void onDrag(const eng::PointerEventData& e) override;
};
