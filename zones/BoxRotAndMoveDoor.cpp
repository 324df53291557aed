/*
 * Starts the door's animator when a monster enters a MOVE box; other box types ignore entries.
 */
#include "zones/BoxRotAndMoveDoor.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxRotAndMoveDoor);

void BoxRotAndMoveDoor::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("typeBox", typeBox);
}

void BoxRotAndMoveDoor::onTriggerEnter(eng::Collider& other) {
    if (typeBox != TypeBox::MOVE || !other.gameObject().compareTag(PreConsts::TAG_ENEMY)) return;
    ZoneLog::fired(*this, other.gameObject());
    if (eng::Animator* a = animatorDoor.get()) a->setEnabled(true);
    // Only the trigger goes off. The object stays active, so the inherited door motions remain
    // there to be called.
    if (eng::BoxCollider* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
}
