/*
 * Moves count on by one per use, wrapping to zero at maxCount, then raises checkMiniGame if count
 * equals colorEnemy and paints the material to match.
 */
#include "interaction/MiniGameChangeColor.h"

#include "audio/AudioManager.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/render/Material.h"

ENG_REGISTER_COMPONENT(MiniGameChangeColor);

void MiniGameChangeColor::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("count", count);
    f("maxCount", maxCount);
    f("colorEnemy", colorEnemy);
}

void MiniGameChangeColor::MiniGame1Map1() {
    Items::MiniGame1Map1();
    AudioManager* audio = AudioManager::ins.get();
    if (audio) audio->Click();
    checkMiniGame = false;
    count += 1;
    // With maxCount 3, repeated uses from 0 give 1, 2, 0.
    if (count >= maxCount) count = 0;
    if (count == colorEnemy) checkMiniGame = true;
    if (eng::Material* m = material.get()) {
        // The wrap follows maxCount, not the size of color, so an index past a shorter list is
        // logged, not read.
        if (count >= 0 && static_cast<size_t>(count) < color.size()) {
            m->setColor(color[static_cast<size_t>(count)]);
            m->setEmissionColor(color[static_cast<size_t>(count)]);
        } else {
            eng::Log::error("MiniGameChangeColor on \"" + gameObject().path() + "\": no colour " + std::to_string(count) +
                            " (" + std::to_string(color.size()) + " colours)");
        }
    }
    if (audio) audio->PlayOther(PreConsts::AUDIO_CHOOSECOLOR);
}
