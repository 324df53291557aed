#pragma once
#include <string>

#include "platform/Component.h"

// Starts the attribution service with the app's token (from the settings);
// its callbacks only write to the debug log.
class AttributionManager : public eng::Component {
    ENG_COMPONENT(AttributionManager)
public:
    // From the settings; not a declared field, so neither the state dump nor
    // a scenario prints it.
    std::string appToken;

    void onCreate() override;
    void onFirstFrame() override;
};
