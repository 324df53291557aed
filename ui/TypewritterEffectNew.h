#pragma once
#include <string>

#include "platform/Component.h"

namespace eng {
class Text;
}

// Reveals a text a character at a time; a long frame reveals several.
class TypewritterEffectNew : public eng::Component {
    ENG_COMPONENT(TypewritterEffectNew)
public:
    std::string m_text;
    float m_characterInterval = 0.05f;  // seconds per character
    std::string m_partialText;
    float m_cumulativeDeltaTime = 0;
    eng::Ref<eng::Text> m_label;

    void fields(eng::FieldVisitor& f) override;
    void onFirstFrame() override;
    void onFrame() override;
};
