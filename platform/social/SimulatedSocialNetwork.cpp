/*
 * Simulates a social network by holding requests until beginFrame(), which first completes a
 * pending init and then reports queued visibility changes in order.
 */
#include "platform/social/SimulatedSocialNetwork.h"

#include "platform/scene/Settings.h"

namespace eng {

bool SimulatedSocialNetwork::read(const Settings& s, SimulatedSocialNetwork& out, std::string& error) {
    return s.readBool("sim.social.initFails", out.initFails, error);
}

void SimulatedSocialNetwork::init(std::function<void()> done, std::function<void(bool)> visibility) {
    initDone_ = std::move(done);
    initPending_ = true;
    visibility_ = std::move(visibility);
}

void SimulatedSocialNetwork::coverGame(bool gameShown) {
    visibilityQueue_.push_back(gameShown);
}

void SimulatedSocialNetwork::beginFrame(World&) {
    if (initPending_) {
        initPending_ = false;
        initialized_ = !initFails;
        // Moved out and cleared before the call, so a callback that calls init() again leaves a
        // new request for the next frame.
        auto fn = std::move(initDone_);
        initDone_ = nullptr;
        if (fn) fn();
    }
    if (visibilityQueue_.empty()) return;
    // Swapped out first, so changes queued by a callback wait for the next frame. Without a
    // listener they are dropped.
    std::vector<bool> q;
    q.swap(visibilityQueue_);
    for (bool shown : q)
        if (visibility_) visibility_(shown);
}

}  // namespace eng
