#pragma once
#include "platform/Component.h"

namespace eng {
class RectTransform;
}

// Puts up what the advertising services have on screen: the full-screen test
// card while an advertisement shows, and the banner strip at its position.
// It hears of changes from the services as they happen, so it has no
// per-frame handler.
class AdPresenter : public eng::Component {
    ENG_COMPONENT(AdPresenter)
public:
    eng::Ref<eng::GameObject> card;
    eng::Ref<eng::RectTransform> banner;

    void Refresh();

    void fields(eng::FieldVisitor& f) override;
    void onCreate() override;
    void onDestroy() override;

private:
    int mediationListener_ = 0;
    int appOpenListener_ = 0;
};
