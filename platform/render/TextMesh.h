#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/render/Font.h"
#include "platform/ui/Text.h"

namespace eng {

// Text standing in the world (signs, numbers on doors), on its object's XY
// plane facing -Z, unlit. `characterSize` is the height of one line in
// metres; `fontSize` is the pixel size the letters are drawn at.
class TextMesh : public Component {
    ENG_COMPONENT(TextMesh)
public:
    std::string text;
    AssetRef<Font> font;  // empty: the default font
    int32_t fontSize = 64;
    float characterSize = 0.25f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();

    void fields(FieldVisitor& f) override;
    void setText(std::string s) { text = std::move(s); }
};

}  // namespace eng
