#include "interaction/SwitchMoveCorridor1.h"

#include <cctype>
#include <string_view>

#include "core/GameController.h"
#include "interaction/SwitchMoveCorridor2.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"

ENG_REGISTER_COMPONENT(SwitchMoveCorridor1);

void SwitchMoveCorridor1::fields(eng::FieldVisitor& f) {
    f("isTriggered", isTriggered);
    f("corridor", corridor);
    f("player", player);
    f("switch2", switch2);
    f("corridorPosition", corridorPosition);
    f("corridorRotation", corridorRotation);
}

void SwitchMoveCorridor1::methods(eng::MethodVisitor& m) { m("MoveCorridor", this, &SwitchMoveCorridor1::MoveCorridor); }

void SwitchMoveCorridor1::onCreate() {
    if (eng::GameObject* c = corridor.get()) corridorTr = &c->transform();
    if (switch2) switch2Ref = switch2->getComponent<SwitchMoveCorridor2>();
    findPlayer();
}

// The player is spawned after the map is built, so it is looked up again
// when the switch fires.
void SwitchMoveCorridor1::findPlayer() {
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

void SwitchMoveCorridor1::onTriggerEnter(eng::Collider& other) {
    if (!namedPlayer(other.gameObject().name()) || isTriggered) return;
    isTriggered = true;
    if (eng::GameObject* o = switch2.get()) o->setActive(true);
    if (SwitchMoveCorridor2* s = switch2Ref.get()) s->isTriggered = false;
    MoveCorridor();
    gameObject().setActive(false);
}

void SwitchMoveCorridor1::MoveCorridor() {
    findPlayer();
    eng::Transform* c = corridorTr.get();
    if (!c) return;
    c->setLocalPosition(corridorPosition);
    c->setRotation(eng::eulerToQuat(corridorRotation));
    if (eng::Transform* p = playerTr.get()) p->gameObject().setParent(&c->gameObject(), true);
}
