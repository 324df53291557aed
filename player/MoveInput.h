#pragma once
// What the player and the drone both steer by: the shared movement stick, or
// the arrow/WASD keys once Z switched to the keyboard, taken along the view
// pivot's own right and forward. A stick that is switched off or hidden (an
// ending freezes it, the lift takes it away) stops the keys too: the keyboard
// stands in for the stick, it is not a way round it.
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/FloatingJoystick.h"

struct MoveInput {
    float h = 0, v = 0;  // stick or key axes, -1..1
    eng::Vec3 right = eng::kRight, forward = eng::kForward;

    static MoveInput read(const eng::Input& in, bool keyboard, eng::FloatingJoystick* stick, eng::GameObject* pivot) {
        MoveInput m;
        const bool frozen = stick && !stick->isActiveAndEnabled();
        if (keyboard && !frozen) {
            m.h = in.getAxisRaw("Horizontal");
            m.v = in.getAxisRaw("Vertical");
        } else if (!keyboard && stick) {
            m.h = stick->horizontal();
            m.v = stick->vertical();
        }
        if (pivot) {
            m.right = pivot->transform().right();
            m.forward = pivot->transform().forward();
        }
        return m;
    }
};
