#include "interaction/Key.h"

#include "core/GameController.h"
#include "core/MapController.h"
#include "monsters/MurrowLook.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

ENG_REGISTER_COMPONENT(Key);

void Key::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("colorKey", colorKey);
    f("materialKey", materialKey);
    f("checkSetActiveCam", checkSetActiveCam);
}

void Key::onFirstFrame() {
    if (colorKey.empty()) return;
    eng::MeshRenderer* r = changeColorElevator.get();
    eng::Material* m = r ? r->material(0) : nullptr;
    if (!m) return;
    if (id < 0 || static_cast<size_t>(id) >= colorKey.size()) {
        eng::Log::error("Key on \"" + gameObject().path() + "\": colorKey has no entry " + std::to_string(id));
        return;
    }
    materialKey.ptr = m;
    materialKey.name = m->assetName();
    m->setColor(colorKey[static_cast<size_t>(id)]);
    m->setEmissionColor(colorKey[static_cast<size_t>(id)]);
}

void Key::CheckSetActive() {
    Items::CheckSetActive();
    // The key is hidden right after this call and routines of inactive
    // objects do not run, so the cut-away runs on the map it belongs to.
    if (!checkSetActiveCam) return;
    GameController* gc = GameController::ins.get();
    if (MapController* mc = gc ? gc->mapController.get() : nullptr) mc->startRoutine(IECheckCam());
}

namespace {

// The look control sits on the player's root beside its walking and its
// body, so the look is frozen by switching the component off rather than the
// whole player.
void setLook(bool on) {
    GameController* gc = GameController::ins.get();
    PlayerMovement* p = gc ? gc->playerMovement.get() : nullptr;
    if (SetCamControl* cam = p ? p->setCamControl.get() : nullptr) cam->setEnabled(on);
}

}  // namespace

eng::Routine Key::IECheckCam() {
    if (!checkSetActiveCam) co_return;
    if (eng::GameObject* o = setAciveObj.get()) o->setActive(true);
    setLook(false);
    co_await eng::waitSeconds(0.3);
    eng::GameObject* first = setActiveCondition.empty() ? nullptr : setActiveCondition[0].get();
    if (first) first->setActive(true);
    co_await eng::waitSeconds(0.5);
    if (first)
        if (MurrowLook* look = first->getComponent<MurrowLook>()) look->ChangeAnim();
    co_await eng::waitSeconds(1.5);
    if (eng::GameObject* o = setAciveObj.get()) o->setActive(false);
    setLook(true);
}
