#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/render/SpriteRenderer.h"

// A row of TV stickers lit one after another, one at a time, round and round.
class TiviFlicker : public eng::Component {
    ENG_COMPONENT(TiviFlicker)
public:
    std::vector<eng::Ref<eng::SpriteRenderer>> stickerTivi;
    static constexpr double kLitSeconds = 0.12;

    eng::Routine IETiviFlickers();

    void fields(eng::FieldVisitor& f) override { f("stickerTivi", stickerTivi); }
    void onEnable() override;
    void onDisable() override;
};
