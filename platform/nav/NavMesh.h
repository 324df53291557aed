#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/MathTypes.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

// How a navigation mesh is cut from level geometry: the agent's size and
// reach, and the voxel size of the build (smaller is finer and slower).
struct NavMeshSettings {
    static constexpr const char* kRecordName = "NavMeshSettings";
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;   // highest ledge an agent steps onto
    float maxSlope = 45.0f;  // degrees
    float cellSize = 0.3f;
    float cellHeight = 0.2f;

    void fields(FieldVisitor& f) {
        f("agentRadius", agentRadius);
        f("agentHeight", agentHeight);
        f("maxClimb", maxClimb);
        f("maxSlope", maxSlope);
        f("cellSize", cellSize);
        f("cellHeight", cellHeight);
    }
};

// A side of the walkable surface: a polygon edge no other polygon shares,
// where walking ends at a wall, a drop or the edge of the level.
struct NavEdge {
    Vec3 a{0, 0, 0};
    Vec3 b{0, 0, 0};
};

// A stretch of floor the mesh keeps as polygons of their own, so that it can be
// closed to every walk and opened again without building anew (a pane of glass
// across a corridor, until it breaks): the floor seen from above inside the
// outline round `points` (grown by the agent's radius, as a wall there would
// be), between the lowest and highest of them.
struct NavGate {
    std::vector<Vec3> points;
    bool open = false;
};

// A walkable surface built from triangles, with point and path queries.
// Triangles that face up (cross(v1 - v0, v2 - v0) pointing to +Y) and are
// flatter than maxSlope are walkable; every triangle blocks.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The most gates one mesh holds.
    static constexpr int kMaxGates = 62;

    // Replaces the mesh. False with `error` (and an empty mesh) on failure.
    // Gate i's floor is polygons of area i + 1, walked only while it is open.
    bool build(const std::vector<Vec3>& vertices, const std::vector<int32_t>& triangles,
               const NavMeshSettings& settings, std::string& error, const std::vector<NavGate>& gates = {});
    void clear();
    bool valid() const { return query_ != nullptr; }
    const NavMeshSettings& settings() const { return settings_; }
    int polygonCount() const { return polygons_; }

    // The point on the mesh nearest `p` within `searchExtent` (half size of the
    // box searched around p).
    bool nearestPoint(const Vec3& p, Vec3& out, const Vec3& searchExtent = Vec3(2, 4, 2)) const;
    // Corners of the path from `from` to `to` (both snapped to the mesh). When
    // `to` cannot be reached the path ends at the reachable point nearest it and
    // `partial` is set. False when either end is off the mesh.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial = nullptr) const;

    // Opens or closes gate `gate`'s floor to every query and agent. False when
    // the mesh has no polygons of that gate.
    bool setGateOpen(int gate, bool open);
    // Polygons of gate `gate` in the mesh (0 when it made none).
    int gatePolygonCount(int gate) const;

    // Every boundary edge of the walkable mesh (closed gates left out),
    // appended to `out` (empty when there is no mesh). The edges close into
    // loops: the outline and any holes.
    void boundaryEdges(std::vector<NavEdge>& out) const;

    // The point inside the mesh's bounds nearest `p`: where to start looking
    // for a destination far off the mesh.
    Vec3 clampToBounds(const Vec3& p) const { return glm::clamp(p, boundsMin_, boundsMax_); }

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }

private:
    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
    Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace eng
