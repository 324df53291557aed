/*
 * Looks up the registered name of a screen or popup value, falling back to "?" when there is none.
 */
#include "ui/MenuUI.h"

const char* menuUIName(MenuUI m) {
    const std::string* n = eng::enumInfo<MenuUI>().nameOf(static_cast<int32_t>(m));
    return n ? n->c_str() : "?";
}

const char* popupUIName(PopupUI p) {
    const std::string* n = eng::enumInfo<PopupUI>().nameOf(static_cast<int32_t>(p));
    return n ? n->c_str() : "?";
}
