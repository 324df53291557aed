/*
 * Plays one of two peek animations, chosen by `stageAnim`, and switches a parent object off. Both
 * actions are bound by name in methods(), so invokeMethod() can reach them.
 */
#include "monsters/MurrowLook.h"

#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

ENG_REGISTER_COMPONENT(MurrowLook);

void MurrowLook::fields(eng::FieldVisitor& f) {
    f("animator", animator);
    f("stageAnim", stageAnim);
    f("parentObj", parentObj);
}

void MurrowLook::methods(eng::MethodVisitor& m) {
    m("ChangeAnim", this, &MurrowLook::ChangeAnim);
    m("HideObj", this, &MurrowLook::HideObj);
}

void MurrowLook::ChangeAnim() {
    eng::Animator* a = animator.get();
    if (!a) return;
    // Any value other than LOOK falls through to the second animation.
    a->play(stageAnim == StageAnim::LOOK ? PreConsts::ANIM_MURROWLOOK : PreConsts::ANIM_MURROWLOOKANDDIE);
}

void MurrowLook::HideObj() {
    if (eng::GameObject* o = parentObj.get()) o->setActive(false);
}
