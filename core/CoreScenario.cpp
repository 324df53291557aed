// What scenario scripts see of the game core: the type of every preference
// key, so `pref Save_VolumeSound 1` stores the float the game reads, and the
// game controller's fields in the state dump.
//   pref Level 2
//   pref Save_VolumeMusic 1
#include "core/GameController.h"
#include "core/Prefs.h"
#include "platform/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scene/FieldCodec.h"

namespace {

const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    for (const Prefs::IntKey* k :
         {&Prefs::LEVEL, &Prefs::LEVEL_START, &Prefs::LEVEL_END, &Prefs::CHECKCAM_MAP3, &Prefs::SAVE_TOYS,
          &Prefs::SAVE_DRONECONTROL, &Prefs::SAVE_INTROGAME, &Prefs::TUTORIAL, &Prefs::FIRSTGAME,
          &Prefs::TB_PICKUP_TOY1_MAP1, &Prefs::TB_PICKUP_TOY2_MAP1, &Prefs::TB_PICKUP_TOY3_MAP1,
          &Prefs::TB_PICKUP_TOY4_MAP1, &Prefs::TB_PICKUP_TOY5_MAP1, &Prefs::TB_CLICK_KEY_TUTORIALS})
        reg.addPrefKey(k->key(), eng::ScenarioPrefKind::Int);
    for (const Prefs::FloatKey* k : {&Prefs::SAVEVOLUMESOUND, &Prefs::SAVEVOLUMEMUSIC, &Prefs::SAVESENDITIVITY})
        reg.addPrefKey(k->key(), eng::ScenarioPrefKind::Float);
    reg.addDumpSection("GameController", [](eng::World&) -> nlohmann::json {
        GameController* gc = GameController::ins.get();
        return gc ? eng::FieldCodec::componentToJson(*gc) : nlohmann::json();
    });
    return true;
}();

}  // namespace
