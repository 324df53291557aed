#include "interaction/Sensor.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(Sensor);

void Sensor::onCollisionEnter(const eng::Collision& c) {
    eng::GameObject& glass = c.gameObject();
    if (!glass.compareTag(PreConsts::TAG_GLASSES)) return;
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_BROKENGLASS);
    if (auto* box = glass.getComponent<eng::BoxCollider>()) box->setEnabled(false);
    // The glass's floor is kept closed to the monsters while it stands:
    // broken, the way through opens for them too, with no new mesh built.
    if (auto* gate = glass.getComponent<eng::NavMeshGate>()) gate->setOpen(true);
    if (auto* anim = glass.getComponent<eng::Animator>()) anim->setEnabled(true);
}
