/*
 * Fires one end of a switch pair. When the player enters, the switch latches itself, wakes and
 * re-arms its partner, moves the corridor and then deactivates its own object, so control passes
 * back and forth between the two ends. The player references are refreshed on each move.
 */
#include "interaction/CorridorSwitch.h"

#include <cctype>
#include <string_view>

#include "core/GameController.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMovement.h"

void CorridorSwitch::onCreate() {
    if (eng::GameObject* c = corridor.get()) corridorTr = &c->transform();
    findPlayer();
}

// The player is spawned after the map is built, so it is looked up again
// when the switch fires.
void CorridorSwitch::findPlayer() {
    eng::GameObject* p = player.get();
    if (!p)
        if (GameController* gc = GameController::ins.get())
            if (PlayerMovement* pm = gc->playerMovement.get()) p = &pm->gameObject();
    // With no player found, the references from an earlier lookup stay as they were.
    if (!p) return;
    playerTr = &p->transform();
    charCtrl = p->getComponent<eng::CharacterController>();
}

namespace {

// Ignores case but wants the whole name: "Player" and "PLAYER" match, "Player2" fails on length.
bool namedPlayer(std::string_view n) {
    constexpr std::string_view kName = "player";
    if (n.size() != kName.size()) return false;
    for (size_t i = 0; i < n.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(n[i])) != kName[i]) return false;
    return true;
}

}  // namespace

void CorridorSwitch::onTriggerEnter(eng::Collider& other) {
    if (!namedPlayer(other.gameObject().name()) || isTriggered) return;
    isTriggered = true;
    if (eng::GameObject* o = partnerObject()) o->setActive(true);
    // The partner latched itself when it last fired; without this reset it would ignore the next
    // entry.
    if (CorridorSwitch* s = partnerSwitch()) s->isTriggered = false;
    MoveCorridor();
    gameObject().setActive(false);
}

void CorridorSwitch::MoveCorridor() {
    findPlayer();
    eng::Transform* c = corridorTr.get();
    if (!c) return;
    eng::CharacterController* cc = carriesPlayer_ ? nullptr : charCtrl.get();
    // The controller is off while the corridor jumps around the player, and comes back on once
    // position and rotation are both set.
    if (cc) cc->setEnabled(false);
    c->setLocalPosition(corridorPosition);
    c->setRotation(eng::eulerToQuat(corridorRotation));
    if (cc) cc->setEnabled(true);
    if (eng::Transform* p = playerTr.get()) p->gameObject().setParent(carriesPlayer_ ? &c->gameObject() : nullptr, true);
}
