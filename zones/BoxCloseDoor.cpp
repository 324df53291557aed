/*
 * Runs the door's two inherited motions with a sound when the player enters.
 */
#include "zones/BoxCloseDoor.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxCloseDoor);

void BoxCloseDoor::fields(eng::FieldVisitor& f) {
    // The item's own fields go first, so the settings that drive the motions are visited along
    // with this class's one.
    Items::fields(f);
    f("playMiniGame", playMiniGame);
}

void BoxCloseDoor::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_COLLECTITEM);
    // Both calls go through this class's overrides, which simply forward to Items.
    MoveDoor();
    MoveObj();
    // The trigger box, not the item's `boxCollider`: the zone fires once.
    if (eng::BoxCollider* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
}
