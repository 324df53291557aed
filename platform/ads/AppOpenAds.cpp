/*
 * Finds the world's app-open service, forwards an advertisement's show to the service it was built
 * with, and keeps a listener list whose removed entries are emptied, not erased, so
 * presentationChanged can be walking it meanwhile.
 */
#include "platform/ads/AppOpenAds.h"

#include "platform/ads/SimulatedAppOpenAds.h"

namespace eng {

const char* appStateName(AppState s) {
    return s == AppState::Foreground ? "Foreground" : "Background";
}

void AppOpenAd::show() {
    service_->show(*this);
}

AppOpenAds& AppOpenAds::of(World& world) {
    if (AppOpenAds* a = world.system<AppOpenAds>()) return *a;
    return *world.addSystemAs<AppOpenAds, SimulatedAppOpenAds>(world);
}

int AppOpenAds::addPresentationListener(std::function<void()> fn) {
    presenters_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void AppOpenAds::removePresentationListener(int id) {
    for (auto& p : presenters_)
        if (p.first == id) p.second = nullptr;
}

void AppOpenAds::presentationChanged() {
    for (size_t i = 0; i < presenters_.size(); ++i)
        if (presenters_[i].second) {
            // Called through a copy, because the listener may empty its own entry or grow the
            // vector.
            auto fn = presenters_[i].second;
            fn();
        }
}

}  // namespace eng
