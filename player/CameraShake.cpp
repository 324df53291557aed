/*
 * Plays an eased rotation shake on the referenced transform through the world's tweens; an unset
 * reference is logged as an error and nothing moves.
 */
#include "player/CameraShake.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(CameraShake);

void CameraShake::ShakeCamera() {
    eng::Transform* t = shake.get();
    if (!t) {
        eng::Log::error("CameraShake on \"" + gameObject().path() + "\": field shake is not set");
        return;
    }
    world().tweens().shakeRotation(*t, timeShake, vibration, 10, 90, true).setEase(eng::Ease::InOutSine);
}
