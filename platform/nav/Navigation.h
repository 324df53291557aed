#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Layers.h"

namespace eng {

class NavMeshAgent;
class NavMeshGate;
class NavMeshSurface;
struct NavigationImpl;

// The navigation service of a World: the mesh of the current map and the
// crowd that walks every enabled NavMeshAgent over it. One mesh at a time: a
// map's NavMeshSurface builds it when the map comes, and the next map's
// surface replaces it. Agents move once per frame (after onFrame, routines and
// tweens) and their objects follow them; an object a script moved is put back
// on the mesh where it now stands.
class Navigation : public EngineSystem {
public:
    Navigation();
    ~Navigation() override;

    // The navigation of `world`, added on first use.
    static Navigation& of(World& world);

    NavMesh& mesh();
    bool hasMesh() const;
    // Builds the mesh from the solid, navigation-static colliders of `root` and
    // its active descendants on the layers of `mask`. Colliders that move with
    // a rigid body, a character controller or an agent are left out, and so
    // are those of an enabled NavMeshGate, whose floor becomes the gate's.
    // Agents are put on the new mesh.
    bool buildFrom(GameObject& root, const NavMeshSettings& settings, LayerMask mask, std::string& error);
    // Builds from raw triangles (tests, tools).
    bool buildFrom(const std::vector<Vec3>& vertices, const std::vector<int32_t>& triangles,
                   const NavMeshSettings& settings, std::string& error, const std::vector<NavGate>& gates = {});
    void clearMesh();
    // Meshes built so far (a gate opening builds none).
    uint32_t buildCount() const;

    // ---- for the components ----
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);
    void requestBuild(NavMeshSurface& s);
    void surfaceGone(NavMeshSurface& s);
    // The gate opened or closed: its floor follows, and agents plan again.
    void gateChanged(NavMeshGate& g);
    // Agent operations, called through NavMeshAgent.
    bool setDestination(NavMeshAgent& a, const Vec3& target);
    bool warp(NavMeshAgent& a, const Vec3& position);
    float remainingDistance(const NavMeshAgent& a) const;
    Vec3 velocity(const NavMeshAgent& a) const;
    bool onMesh(const NavMeshAgent& a) const;
    void resetPath(NavMeshAgent& a);

    // ---- engine hooks ----
    void beginFrame(World& world) override;
    void frame(World& world) override;
    void sceneUnloading(World& world) override;

    // Moves every agent by `dt` seconds now (frame() does this each frame).
    void tick(double dt);
    size_t agentCount() const;

private:
    void flushBuild();
    void placeAgents();
    bool place(NavMeshAgent& a);
    void unplace(NavMeshAgent& a);
    void pushParams(NavMeshAgent& a);
    std::unique_ptr<NavigationImpl> impl_;
};

}  // namespace eng
