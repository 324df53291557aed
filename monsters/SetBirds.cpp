/*
 * Watches a camera object each frame and, when it becomes active, runs the catch as a routine:
 * silence the body, drop this object into place, wait, lose, then hide things. `checkLose` is the
 * latch between the frame check and the routine, and enabling the component clears it.
 */
#include "monsters/SetBirds.h"

#include "core/LoseEnding.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"

ENG_REGISTER_COMPONENT(SetBirds);

void SetBirds::fields(eng::FieldVisitor& f) {
    f("camCheckLose", camCheckLose);
    f("birdsParent", birdsParent);
    f("hideObj", hideObj);
    f("anim", anim);
    f("checkLose", checkLose);
    f("murrowMap2", murrowMap2);
}

void SetBirds::methods(eng::MethodVisitor& m) {
    m("HideObj", this, &SetBirds::HideObj);
    m("AnimRun", this, &SetBirds::AnimRun);
}

void SetBirds::onEnable() { checkLose = false; }

void SetBirds::onFrame() {
    // The routine raises `checkLose` before its first wait, and this test then keeps later frames
    // from starting a second catch.
    if (!murrowMap2 || checkLose) return;
    eng::GameObject* cam = camCheckLose.get();
    if (cam && cam->activeInHierarchy()) startRoutine(IELoseGame());
}

void SetBirds::AnimRun() {
    if (eng::Animator* a = anim.get()) a->setBool(PreConsts::ANIM_RUN, true);
}

void SetBirds::HideObj() {
    if (eng::GameObject* o = birdsParent.get()) o->setActive(false);
}

eng::Routine SetBirds::IELoseGame() {
    eng::GameObject* body = birdsParent.get();
    if (body)
        if (eng::AudioSource* voice = body->getComponent<eng::AudioSource>()) voice->setEnabled(false);
    // The callback runs a second later, so it holds a Ref and looks the body up again instead of
    // keeping a raw pointer.
    eng::Ref<eng::GameObject> bodyRef(body);
    world()
        .tweens()
        .localMove(transform(), kCatchPose, 1)
        .setEase(eng::Ease::InQuart)
        .setOwner(this)
        .onComplete([bodyRef] {
            // The animator stops once the drop has ended, about 1.5 s before the loss is declared.
            if (eng::GameObject* b = bodyRef.get())
                if (eng::Animator* a = b->getComponent<eng::Animator>()) a->setEnabled(false);
        });
    checkLose = true;
    co_await eng::waitSeconds(2.5);
    LoseEnding::Lose(false);
    for (auto& o : hideObj)
        if (eng::GameObject* g = o.get()) g->setActive(false);
    // Fetched afresh, because the pointer taken before the wait may be stale by now.
    if (eng::GameObject* b = birdsParent.get()) b->setActive(false);
}
