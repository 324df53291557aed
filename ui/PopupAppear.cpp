/*
 * Restarts the panel at 0.6 of its size on each enable and eases it up to full size.
 */
#include "ui/PopupAppear.h"

#include "platform/ComponentRegistry.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(PopupAppear);

void PopupAppear::fields(eng::FieldVisitor& f) {
    f("panel", panel);
    f("duration", duration);
}

void PopupAppear::onEnable() {
    eng::Transform* p = panel.get();
    if (!p) return;
    // A closing shrink may still be running on this panel and would pull the scale back towards
    // zero.
    world().tweens().killTarget(p, false);
    p->setLocalScale(eng::Vec3(0.6f, 0.6f, 0.6f));
    world().tweens().scale(*p, eng::Vec3(1, 1, 1), duration).setEase(eng::Ease::OutQuad).setOwner(this);
}
