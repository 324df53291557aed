/*
 * Pushes the prop directly away from the player on each new contact and plays the impact sound,
 * even without a Rigidbody.
 */
#include "interaction/AddForce.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

ENG_REGISTER_COMPONENT(AddForce);

void AddForce::onFirstFrame() { rb = getComponent<eng::Rigidbody>(); }

void AddForce::onCollisionEnter(const eng::Collision& c) {
    if (!c.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_PropImpact);
    // With force 5 and the player 0.8 below the prop on x, the push is 4 on x.
    if (eng::Rigidbody* body = rb.get())
        body->addForce(impulse(transform().position(), c.transform().position(), force));
}
