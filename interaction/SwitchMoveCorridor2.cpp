#include "interaction/SwitchMoveCorridor2.h"

#include <cctype>
#include <string_view>

#include "core/GameController.h"
#include "interaction/SwitchMoveCorridor1.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"

ENG_REGISTER_COMPONENT(SwitchMoveCorridor2);

void SwitchMoveCorridor2::fields(eng::FieldVisitor& f) {
    f("isTriggered", isTriggered);
    f("corridor", corridor);
    f("player", player);
    f("switch1", switch1);
    f("corridorPosition", corridorPosition);
    f("corridorRotation", corridorRotation);
}

void SwitchMoveCorridor2::methods(eng::MethodVisitor& m) { m("MoveCorridor", this, &SwitchMoveCorridor2::MoveCorridor); }

void SwitchMoveCorridor2::onCreate() {
    if (eng::GameObject* c = corridor.get()) corridorTr = &c->transform();
    if (switch1) switch1Ref = switch1->getComponent<SwitchMoveCorridor1>();
    findPlayer();
}

// The player is spawned after the map is built, so it is looked up again
// when the switch fires.
void SwitchMoveCorridor2::findPlayer() {
    eng::GameObject* p = player.get();
    if (!p)
        if (GameController* gc = GameController::ins.get())
            if (PlayerMovement* pm = gc->playerMovement.get()) p = &pm->gameObject();
    if (!p) return;
    playerTr = &p->transform();
    charCtrl = p->getComponent<eng::CharacterController>();
}

namespace {

bool namedPlayer(std::string_view n) {
    constexpr std::string_view kName = "player";
    if (n.size() != kName.size()) return false;
    for (size_t i = 0; i < n.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(n[i])) != kName[i]) return false;
    return true;
}

}  // namespace

void SwitchMoveCorridor2::onTriggerEnter(eng::Collider& other) {
    if (!namedPlayer(other.gameObject().name()) || isTriggered) return;
    isTriggered = true;
    if (eng::GameObject* o = switch1.get()) o->setActive(true);
    if (SwitchMoveCorridor1* s = switch1Ref.get()) s->isTriggered = false;
    MoveCorridor();
    gameObject().setActive(false);
}

void SwitchMoveCorridor2::MoveCorridor() {
    findPlayer();
    eng::Transform* c = corridorTr.get();
    if (!c) return;
    if (auto* cc = charCtrl.get()) cc->setEnabled(false);
    c->setLocalPosition(corridorPosition);
    c->setRotation(eng::eulerToQuat(corridorRotation));
    if (auto* cc = charCtrl.get()) cc->setEnabled(true);
    if (eng::Transform* p = playerTr.get()) p->gameObject().setParent(nullptr, true);
}
