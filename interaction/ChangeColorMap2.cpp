/*
 * While the player is on the tile, keeps the map's miniGameTrue equal to whether tile and sign ids
 * match.
 */
#include "interaction/ChangeColorMap2.h"

#include "core/GameController.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

ENG_REGISTER_COMPONENT(ChangeColorMap2);

void ChangeColorMap2::onTriggerStay(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    GameController* gc = GameController::ins.get();
    MapController* mc = gc ? gc->mapController.get() : nullptr;
    if (!mc) return;
    ChangeTextMap2* sign = changeTextMap2.get();
    // Tile 2 under sign 3 gives false, as does a missing sign; each stay call overwrites the
    // previous answer.
    mc->miniGameTrue = sign && sign->id == id;
}
