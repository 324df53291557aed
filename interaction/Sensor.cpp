#include "interaction/Sensor.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(Sensor);

void Sensor::onCollisionEnter(const eng::Collision& c) {
    eng::GameObject& glass = c.gameObject();
    if (!glass.compareTag(PreConsts::TAG_GLASSES)) return;
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_BROKENGLASS);
    if (auto* box = glass.getComponent<eng::BoxCollider>()) {
        box->setEnabled(false);
        // The whole glass cuts the walkable floor, so nothing walks through
        // it; broken, the way through opens for the monsters too.
        if (box->navigationStatic)
            if (auto* surface = glass.getComponentInParent<eng::NavMeshSurface>()) surface->rebuild();
    }
    if (auto* anim = glass.getComponent<eng::Animator>()) anim->setEnabled(true);
}
