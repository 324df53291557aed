#pragma once
#include <cstdint>

#include "platform/Component.h"

enum class Speech : int32_t { NONE = 0 };
ENG_ENUM_NAMES(Speech, {"NONE", 0})

// A speech spot that says nothing yet: it only switches itself off.
class BoxDisplaySpeech : public eng::Component {
    ENG_COMPONENT(BoxDisplaySpeech)
public:
    Speech speech = Speech::NONE;  // no effect

    void fields(eng::FieldVisitor& f) override { f("speech", speech); }
    void onTriggerEnter(eng::Collider& other) override;
};
