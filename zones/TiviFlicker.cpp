#include "zones/TiviFlicker.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

ENG_REGISTER_COMPONENT(TiviFlicker);

void TiviFlicker::onEnable() {
    // With nothing to light the loop would go round without ever waiting.
    if (stickerTivi.empty()) {
        eng::Log::warning("TiviFlicker on \"" + gameObject().path() + "\": stickerTivi is empty; nothing flickers");
        return;
    }
    startRoutine(IETiviFlickers());
}

eng::Routine TiviFlicker::IETiviFlickers() {
    while (gameObject().activeInHierarchy()) {
        for (auto& s : stickerTivi) {
            eng::SpriteRenderer* sprite = s.get();
            if (sprite) sprite->setColor({1, 1, 1, 1});
            co_await eng::waitSeconds(kLitSeconds);
            if ((sprite = s.get())) sprite->setColor({0, 0, 0, 0});
        }
    }
}

void TiviFlicker::onDisable() {
    // The loop stops mid-light when the object goes: put that sticker out too,
    // or it would stay lit beside the first one when the row comes back.
    for (auto& s : stickerTivi)
        if (eng::SpriteRenderer* sprite = s.get()) sprite->setColor({0, 0, 0, 0});
}
