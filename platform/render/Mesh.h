#pragma once
#include <cstdint>
#include <vector>

#include "platform/Fields.h"
#include "platform/MathTypes.h"

namespace eng {

enum class PrimitiveType : int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Quad = 5 };

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Geometry of a primitive, made once per kind and shared. Sizes follow the
// usual unit shapes: box 1x1x1, sphere diameter 1, capsule and cylinder 2
// high with diameter 1, plane 10x10 on XZ facing up, quad 1x1 on XY facing
// -Z (towards a viewer looking along +Z).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

const MeshData& primitiveMesh(PrimitiveType type);
// The sphere, the capsule and the cylinder with fewer facets (`level` 1 to
// kRoundDetailLevels - 1, coarser with each), for when they are small on
// screen: the same shape, bounds and texture layout. Other shapes, and level
// 0, are the full mesh.
constexpr int kRoundDetailLevels = 4;
const MeshData& coarsePrimitiveMesh(PrimitiveType type, int level);
// A unit box whose faces are split into a grid, `nx`, `ny`, `nz` cells along
// its axes (each 1 to kMaxBoxTiles), so that light worked out at its corners
// follows a lamp's pool across a big wall or floor. Same shape, texture
// coordinates and winding as the plain box.
constexpr int kMaxBoxTiles = 48;
MeshData tiledBoxMesh(int nx, int ny, int nz);
// The small panel that a renderer's second and later materials colour (an
// indicator lamp or screen on the -Z face of the shape).
const MeshData& detailPanelMesh(PrimitiveType type);

}  // namespace eng

ENG_ENUM_NAMES(eng::PrimitiveType, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4},
               {"Quad", 5})
