#pragma once
#include "platform/Component.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Layers.h"

namespace eng {

// Put on a map's root: when the map comes (first enabled) the navigation mesh
// is built from the map's static solid colliders, and it stays until another
// map's surface builds its own or this map is destroyed. Deactivating and
// reactivating the map (a revive) keeps the mesh it has.
class NavMeshSurface : public Component {
    ENG_COMPONENT(NavMeshSurface)
public:
    NavMeshSettings settings;
    LayerMask layerMask = kAllLayers;  // layers whose colliders count
    // Set after a build; false with a warning when the map has nothing walkable.
    bool built = false;

    void fields(FieldVisitor& f) override {
        f("agentRadius", settings.agentRadius);
        f("agentHeight", settings.agentHeight);
        f("maxClimb", settings.maxClimb);
        f("maxSlope", settings.maxSlope);
        f("cellSize", settings.cellSize);
        f("cellHeight", settings.cellHeight);
        f("layerMask", layerMask);
    }
    void methods(MethodVisitor& m) override { m("Build", this, &NavMeshSurface::rebuild); }

    // Builds again now (after the map's static geometry changed).
    void rebuild();

    void onEnable() override;
    void onDestroy() override;
};

}  // namespace eng
