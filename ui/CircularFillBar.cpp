/*
 * Grows a sliced sprite while Space is held and logs each new size. The draw mode is set on
 * creation and the sprite is loaded on the first frame; if loading fails, the error is logged and
 * the renderer keeps what it had.
 */
#include "ui/CircularFillBar.h"

#include <cstdio>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/SpriteRenderer.h"

ENG_REGISTER_COMPONENT(CircularFillBar);

void CircularFillBar::fields(eng::FieldVisitor& f) { f("sprRend", sprRend); }

void CircularFillBar::onCreate() {
    if (eng::SpriteRenderer* r = sprRend.get()) r->drawMode = eng::SpriteDrawMode::Sliced;
}

void CircularFillBar::onFirstFrame() {
    eng::SpriteRenderer* r = sprRend.get();
    if (!r) return;
    std::string error;
    eng::Sprite* s = world().assets().get<eng::Sprite>(kSpriteName, error);
    if (!s) {
        eng::Log::error(gameObject().path() + ": CircularFillBar: " + error);
        return;
    }
    r->setSprite(s);
}

void CircularFillBar::onFrame() {
    eng::SpriteRenderer* r = sprRend.get();
    if (!r || !world().input().getKey(eng::Key::Space)) return;
    // The step is per frame, not per second: 60 frames with the key held add 3 by 0.6.
    r->size += eng::Vec2{0.05f, 0.01f};
    char buf[64];
    std::snprintf(buf, sizeof buf, "Sprite size: (%.2f, %.2f)", r->size.x, r->size.y);
    eng::Log::debug(buf);
}
