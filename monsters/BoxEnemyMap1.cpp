#include "monsters/BoxEnemyMap1.h"

#include "audio/AudioManager.h"
#include "core/MapController.h"
#include "core/PreConsts.h"
#include "monsters/EnemyController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "zones/ZoneLog.h"

ENG_REGISTER_COMPONENT(BoxEnemyMap1);

void BoxEnemyMap1::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag(PreConsts::TAG_PLAYER)) return;
    ZoneLog::fired(*this, other.gameObject());
    gameObject().setActive(false);
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(PreConsts::AUDIO_CHEEP);
    eng::GameObject* birds = nullptr;
    if (EnemyController* e = enemyController.get()) birds = &e->gameObject();
    // A revive re-creates the bird monster, so the field may name the one that
    // was destroyed: the map's current monster stands in for it.
    if (!birds)
        if (MapController* map = MapController::ins.get()) birds = map->enemyController.get();
    if (birds) birds->setActive(true);
}
