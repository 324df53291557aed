#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"

namespace eng {

class Font;  // platform/render/Font.h

enum class TextAnchor : int32_t {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// A string drawn inside its rectangle. `fontSize` is in reference pixels.
// Texts do not catch pointers unless asked, so a label on a button never
// stands between the finger and the button.
class Text : public Graphic {
    ENG_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }
    std::string text;
    AssetRef<Font> font;  // empty: the default font
    int32_t fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;              // wrap at the rectangle's width
    float lineSpacing = 1;

    void fields(FieldVisitor& f) override;
    void setText(std::string s) { text = std::move(s); }
};

}  // namespace eng

ENG_ENUM_NAMES(eng::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
               {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})
