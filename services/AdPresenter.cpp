/*
 * Mirrors the state of two advertising services onto a card and a banner. Both services call the
 * same Refresh, which reads the whole state again instead of relying on what changed, so repeated
 * calls do no harm.
 */
#include "services/AdPresenter.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/AppOpenAds.h"
#include "platform/ui/RectTransform.h"

ENG_REGISTER_COMPONENT(AdPresenter);

void AdPresenter::fields(eng::FieldVisitor& f) {
    f("card", card);
    f("banner", banner);
}

void AdPresenter::onCreate() {
    // The listener holds a reference that it checks on each call, so a notice arriving after this
    // component is gone does nothing.
    eng::Ref<AdPresenter> self = this;
    auto refresh = [self] {
        if (AdPresenter* p = self.get()) p->Refresh();
    };
    mediationListener_ = eng::AdMediation::of(world()).addPresentationListener(refresh);
    appOpenListener_ = eng::AppOpenAds::of(world()).addPresentationListener(refresh);
    // Picks up whatever was already showing before the listeners were added.
    Refresh();
}

void AdPresenter::onDestroy() {
    if (auto* m = world().system<eng::AdMediation>()) m->removePresentationListener(mediationListener_);
    if (auto* a = world().system<eng::AppOpenAds>()) a->removePresentationListener(appOpenListener_);
}

void AdPresenter::Refresh() {
    eng::AdMediation& m = eng::AdMediation::of(world());
    const bool showing = m.showing() || eng::AppOpenAds::of(world()).showing();
    if (eng::GameObject* c = card.get()) c->setActive(showing);
    eng::RectTransform* b = banner.get();
    if (!b) return;
    b->gameObject().setActive(m.bannerShown());
    // Anchors and pivot share one point, so a zero offset puts the strip flush against the top or
    // bottom edge, centred.
    const float y = m.bannerPosition() == eng::BannerPosition::TOP ? 1.0f : 0.0f;
    b->anchorMin = {0.5f, y};
    b->anchorMax = {0.5f, y};
    b->pivot = {0.5f, y};
    b->anchoredPosition = {0, 0};
}
