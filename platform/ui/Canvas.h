#pragma once
#include <cstdint>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"

namespace eng {

class World;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree. Both screen-space modes lay out and hit-test on the
// reference screen; screen-space camera draws the tree on a plane
// `planeDistance` in front of `worldCamera` (overlay when it has none), so it
// sits among the 3D scene's lighting and effects. Higher `sortingOrder` draws
// later (on top); equal orders keep scene order.
class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int32_t sortingOrder = 0;

    void fields(FieldVisitor& f) override;

    // A canvas with no canvas above it.
    bool isRootCanvas() const;
};

// Active root canvases in draw order (first drawn first). `out` is cleared.
void canvasesInDrawOrder(const World& world, std::vector<Canvas*>& out);

}  // namespace eng

ENG_ENUM_NAMES(eng::RenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2})
