/*
 * A social network simulated inside the process. init() and coverGame() only record what was asked
 * and beginFrame() delivers it, so callbacks arrive only while frames keep running.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/social/SocialNetwork.h"

namespace eng {

class Settings;

class SimulatedSocialNetwork : public SocialNetwork {
public:
    explicit SimulatedSocialNetwork(World&) {}
    // Read when beginFrame() completes the init, so it can still change until then. The done
    // callback runs either way, and isInitialized() tells the outcome.
    bool initFails = false;  // "sim.social.initFails"
    static bool read(const Settings& s, SimulatedSocialNetwork& out, std::string& error);

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> done, std::function<void(bool)> visibility) override;
    void activateApp() override { ++activations_; }
    void beginFrame(World& world) override;

    // The service's screen covers the game (false) or leaves it (true).
    void coverGame(bool gameShown);
    int activations() const { return activations_; }

private:
    // A second init() before the next frame replaces this, and the first callback then never runs.
    std::function<void()> initDone_;
    bool initPending_ = false;
    std::function<void(bool)> visibility_;
    std::vector<bool> visibilityQueue_;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace eng
