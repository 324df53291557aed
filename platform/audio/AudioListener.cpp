/*
 * Makes the component its world's listener while it is enabled, and does nothing without a world
 * or an AudioSystem in it.
 */
#include "platform/audio/AudioListener.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(AudioListener);

void AudioListener::onEnable() {
    if (World* w = gameObject().world())
        if (AudioSystem* s = AudioSystem::of(*w)) s->setListener(this);
}

// clearListener acts only if this is still the current listener, so switching off an older one
// leaves its successor in place.
void AudioListener::onDisable() {
    if (World* w = gameObject().world())
        if (AudioSystem* s = AudioSystem::of(*w)) s->clearListener(this);
}

}  // namespace eng
