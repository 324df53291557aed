#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/World.h"

namespace eng {

// The social-network service: initialise, report an app activation, and hear
// when its own screen covers the game (false) or goes away (true).
// Callbacks run on the main thread at the start of a later frame.
class SocialNetwork : public EngineSystem {
public:
    static SocialNetwork& of(World& world);

    virtual bool isInitialized() const = 0;
    virtual void init(std::function<void()> done, std::function<void(bool gameShown)> visibility) = 0;
    virtual void activateApp() = 0;
};

}  // namespace eng
