#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

// The ambient voice line a BoxAudio zone speaks.
enum class NameSound : int32_t { NONE = 0, ROOMDRRONE = 1, SELLINGMACHINE = 2, PUZZLE = 3, LASTROOM = 4, FINDEDPELLAM = 5 };
ENG_ENUM_NAMES(NameSound, {"NONE", 0}, {"ROOMDRRONE", 1}, {"SELLINGMACHINE", 2}, {"PUZZLE", 3}, {"LASTROOM", 4},
               {"FINDEDPELLAM", 5})

// A trigger zone that plays its voice line the first time the player walks in,
// then switches itself off.
class BoxAudio : public eng::Component {
    ENG_COMPONENT(BoxAudio)
public:
    NameSound nameSound = NameSound::NONE;
    std::vector<eng::Ref<eng::GameObject>> objActiveTrue;
    std::vector<eng::Ref<eng::GameObject>> objActivefalse;

    // The sound name of a line; nullptr for NONE.
    static const char* soundOf(NameSound n);
    // What entering does, for the object that came in.
    void Enter(eng::GameObject& other);

    void fields(eng::FieldVisitor& f) override {
        f("nameSound", nameSound);
        f("objActiveTrue", objActiveTrue);
        f("objActivefalse", objActivefalse);
    }
    void onTriggerEnter(eng::Collider& other) override;
};
