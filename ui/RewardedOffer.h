#pragma once
#include <utility>

#include "platform/Component.h"
#include "services/ManagerAds.h"

// Every rewarded offer of the screens follows one rule: with advertisements
// switched off the reward is granted at once, otherwise only when the
// advertisement reports that it was watched to the end. The grant runs on the
// offering component, and not at all if that component is gone by the time
// the advertisement closes.
template <class T, class Grant>
void offerRewarded(T* self, Grant grant) {
    eng::Ref<T> ref = self;
    ManagerAds* ads = ManagerAds::ins.get();
    if (ads && ads->checkNotShowAds) {
        grant(*self);
        return;
    }
    // No advertisement service: nothing to watch, so nothing is granted.
    if (!ads) return;
    ads->ShowRewarded([ref, grant = std::move(grant)](bool watched) {
        if (!watched) return;
        if (T* s = ref.get()) grant(*s);
    });
}

// The decline buttons ask for an interstitial and move on without waiting.
inline void requestInterstitial() {
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->RequestInterstitial();
}
