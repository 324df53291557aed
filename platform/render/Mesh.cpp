/*
 * Builds the vertex and index lists of the unit shapes on the CPU. Small builders append faces or
 * rings to a MeshData, then `finish` measures the bounds, which detail panels and the mesh pass's
 * view test read. Fixed shapes are made on first request into function-local statics and handed
 * out by reference, while tiled boxes are built anew for each call and returned by value.
 * Triangles share one convention, clockwise seen from outside, because the mesh pass culls back
 * faces.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng {

namespace {

// `right` and `up` are half extents, so {h, 0, 0} with h = 0.5 gives a side of length 1. They may
// point either way, as the winding is worked out from `normal`.
void addQuad(MeshData& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal) {
    // Taken before the pushes, so the indices below count from this quad's first corner even when
    // `m` already holds other faces.
    auto base = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({center - right - up, normal, {0, 0}});
    m.vertices.push_back({center + right - up, normal, {1, 0}});
    m.vertices.push_back({center + right + up, normal, {1, 1}});
    m.vertices.push_back({center - right + up, normal, {0, 1}});
    // Front faces wind clockwise on screen (left-handed world): pick the
    // order that does so seen from the side the normal points to.
    const bool ccw = glm::dot(glm::cross(right, up), normal) > 0;
    // On the box's -Z face, right (+X) cross up (+Y) is +Z, against the normal, so the other
    // branch gives 0, 2, 1 and 0, 3, 2: lower left, upper right, lower right, which is clockwise
    // for a viewer looking along +Z.
    if (ccw) m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    else m.indices.insert(m.indices.end(), {base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3), uint16_t(base + 2)});
}

// A quad split into `nu` by `nv` cells, with the same corners, texture
// coordinates and winding as addQuad's.
void addGrid(MeshData& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal, int nu, int nv) {
    // Indices are 16 bits wide, so a mesh must stay within 65536 vertices. The largest tiled box
    // has 6 * 49 * 49 = 14406.
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            // Dividing by the cell counts needs both to be at least 1; tiledBoxMesh clamps them
            // before calling.
            const float s = static_cast<float>(i) / static_cast<float>(nu), t = static_cast<float>(j) / static_cast<float>(nv);
            m.vertices.push_back({center + (2 * s - 1) * right + (2 * t - 1) * up, normal, {s, t}});
        }
    const bool ccw = glm::dot(glm::cross(right, up), normal) > 0;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // A row holds nu + 1 vertices, so the corner above `a` is nu + 1 further on. With nu =
            // 2 the first cell is a = 0, b = 1, c = 4, d = 3.
            const auto a = static_cast<uint16_t>(base + j * (nu + 1) + i), b = static_cast<uint16_t>(a + 1),
                       c = static_cast<uint16_t>(a + nu + 2), d = static_cast<uint16_t>(a + nu + 1);
            if (ccw) m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
            else m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
        }
}

// Has to run after the last vertex is added. An empty mesh keeps its zero bounds.
void finish(MeshData& m) {
    if (m.vertices.empty()) return;
    // Starts from a real vertex rather than the zero default, which would pull the origin into the
    // bounds of a shape lying off it, such as a detail panel.
    m.boundsMin = m.boundsMax = m.vertices[0].position;
    for (auto& v : m.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.position);
        m.boundsMax = glm::max(m.boundsMax, v.position);
    }
}

// Corners are not shared between faces, since the three faces meeting at one need different
// normals: 24 vertices for 8 corners.
MeshData makeBox() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    addQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    addQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    addQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

// A sphere-like surface of revolution: rings from the bottom to the top, each
// ring at height y with radius r; `cap` splits the sphere into two halves
// `cylinderHalf` apart (capsules).
MeshData makeRound(float radius, float cylinderHalf, int slices, int stacks) {
    // `stacks` should be even, so that ring stacks / 2 lies on the equator, where a capsule is
    // cut. The callers pass 16, 8, 6 and 4.
    MeshData m;
    const float pi = glm::pi<float>();
    for (int i = 0; i <= stacks; ++i) {
        float phi = pi * static_cast<float>(i) / static_cast<float>(stacks) - pi * 0.5f;  // -90..90
        float y = std::sin(phi) * radius, r = std::cos(phi) * radius;
        float offset = phi < 0 ? -cylinderHalf : cylinderHalf;
        // Without this the middle ring, whose phi is about 0, would take the upper offset, and its
        // copy below would land at y = 1.5 instead of 0.5 for the unit capsule.
        if (i == stacks / 2 && cylinderHalf > 0) offset = -cylinderHalf;  // the seam ring starts the upper half below
        // Runs to `slices` inclusive: the last vertex repeats the first one's position but has u =
        // 1, so the texture closes round the seam.
        for (int j = 0; j <= slices; ++j) {
            float th = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            Vec3 n{std::cos(th) * std::cos(phi), std::sin(phi), std::sin(th) * std::cos(phi)};
            m.vertices.push_back({{std::cos(th) * r, y + offset, std::sin(th) * r}, n,
                                  {static_cast<float>(j) / static_cast<float>(slices), static_cast<float>(i) / static_cast<float>(stacks)}});
        }
        if (i == stacks / 2 && cylinderHalf > 0) {
            // The same ring again at the top of the straight part.
            for (int j = 0; j <= slices; ++j) {
                // The vector grows by one on each pass, so this fixed distance from its end walks
                // along the ring just written. The copy keeps its normal and v = 0.5, which leaves
                // the straight part lit as a cylinder side.
                MeshVertex v = m.vertices[m.vertices.size() - static_cast<size_t>(slices + 1)];
                v.position.y += 2 * cylinderHalf;
                m.vertices.push_back(v);
            }
        }
    }
    // Counted from the vertices because a capsule has one ring more than a sphere: 18 against 17
    // for 16 stacks.
    const int rings = static_cast<int>(m.vertices.size()) / (slices + 1);
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            auto a = static_cast<uint16_t>(i * (slices + 1) + j), b = static_cast<uint16_t>(a + slices + 1);
            // Clockwise on screen seen from outside, like every front face.
            m.indices.insert(m.indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
    return m;
}

MeshData makeCylinder(int slices) {
    MeshData m;
    const float pi = glm::pi<float>();
    for (int k = 0; k < 2; ++k) {
        float y = k == 0 ? -1.0f : 1.0f;
        for (int j = 0; j <= slices; ++j) {
            float th = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            m.vertices.push_back({{std::cos(th) * 0.5f, y, std::sin(th) * 0.5f}, {std::cos(th), 0, std::sin(th)},
                                  {static_cast<float>(j) / static_cast<float>(slices), static_cast<float>(k)}});
        }
    }
    for (int j = 0; j < slices; ++j) {
        // The bottom ring was written first, so `b` is the vertex straight above `a`.
        auto a = static_cast<uint16_t>(j), b = static_cast<uint16_t>(j + slices + 1);
        m.indices.insert(m.indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
    }
    for (int k = 0; k < 2; ++k) {
        float y = k == 0 ? -1.0f : 1.0f;
        Vec3 n{0, y, 0};
        // The caps get their own centre and rim vertices, since the side's rim normals point
        // outwards and not along Y.
        auto centre = static_cast<uint16_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int j = 0; j <= slices; ++j) {
            float th = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            m.vertices.push_back({{std::cos(th) * 0.5f, y, std::sin(th) * 0.5f}, n, {0.5f + std::cos(th) * 0.5f, 0.5f + std::sin(th) * 0.5f}});
        }
        for (int j = 0; j < slices; ++j) {
            // The rim follows its centre vertex. Its angle runs the opposite way round when seen
            // from below, hence the swapped order for the two caps.
            auto a = static_cast<uint16_t>(centre + 1 + j);
            if (k == 1) m.indices.insert(m.indices.end(), {centre, uint16_t(a + 1), a});
            else m.indices.insert(m.indices.end(), {centre, a, uint16_t(a + 1)});
        }
    }
    return m;
}

// A value outside the enum matches no case and yields an empty mesh.
MeshData make(PrimitiveType t) {
    MeshData m;
    switch (t) {
        case PrimitiveType::Box: m = makeBox(); break;
        case PrimitiveType::Sphere: m = makeRound(0.5f, 0, 24, 16); break;
        case PrimitiveType::Capsule: m = makeRound(0.5f, 0.5f, 24, 16); break;
        case PrimitiveType::Cylinder: m = makeCylinder(24); break;
        case PrimitiveType::Plane: addQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}); break;
        case PrimitiveType::Quad: addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); break;
    }
    finish(m);
    return m;
}

}  // namespace

// Counts below 1 become 1. A box of 2, 1, 3 cells has 2 * (2 + 3 + 6) = 22 cells, or 44 triangles;
// the X faces use `nz` across because their `right` runs along Z.
MeshData tiledBoxMesh(int nx, int ny, int nz) {
    nx = std::clamp(nx, 1, kMaxBoxTiles), ny = std::clamp(ny, 1, kMaxBoxTiles), nz = std::clamp(nz, 1, kMaxBoxTiles);
    MeshData m;
    const float h = 0.5f;
    addGrid(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1}, nx, ny);
    addGrid(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1}, nx, ny);
    addGrid(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0}, nz, ny);
    addGrid(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0}, nz, ny);
    addGrid(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0}, nx, nz);
    addGrid(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0}, nx, nz);
    finish(m);
    return m;
}

const MeshData& primitiveMesh(PrimitiveType type) {
    // The order must match the enum's values, which index the array.
    static const MeshData meshes[6] = {make(PrimitiveType::Box), make(PrimitiveType::Sphere), make(PrimitiveType::Capsule),
                                       make(PrimitiveType::Cylinder), make(PrimitiveType::Plane), make(PrimitiveType::Quad)};
    auto i = static_cast<size_t>(type);
    // A negative value turns into a huge size_t, so it too falls back to the box.
    return meshes[i < 6 ? i : 0];
}

const MeshData& coarsePrimitiveMesh(PrimitiveType type, int level) {
    auto build = [](float cylinderHalf, int slices, int stacks) {
        MeshData m = makeRound(0.5f, cylinderHalf, slices, stacks);
        finish(m);
        return m;
    };
    auto cylinder = [](int slices) {
        MeshData m = makeCylinder(slices);
        finish(m);
        return m;
    };
    // The first call builds these three tables whatever it asks for. Sphere triangles go from 768
    // at full detail to 192, 96 and 48. Raising kRoundDetailLevels needs a new entry in each
    // table, or the added level would be an empty mesh.
    static const MeshData spheres[kRoundDetailLevels - 1] = {build(0, 12, 8), build(0, 8, 6), build(0, 6, 4)};
    static const MeshData capsules[kRoundDetailLevels - 1] = {build(0.5f, 12, 8), build(0.5f, 8, 6), build(0.5f, 6, 4)};
    static const MeshData cylinders[kRoundDetailLevels - 1] = {cylinder(12), cylinder(8), cylinder(6)};
    if (level <= 0 || level >= kRoundDetailLevels) return primitiveMesh(type);
    if (type == PrimitiveType::Sphere) return spheres[level - 1];
    if (type == PrimitiveType::Capsule) return capsules[level - 1];
    if (type == PrimitiveType::Cylinder) return cylinders[level - 1];
    return primitiveMesh(type);
}

const MeshData& detailPanelMesh(PrimitiveType type) {
    auto build = [](PrimitiveType t) {
        const MeshData& base = primitiveMesh(t);
        MeshData m;
        // Set just in front of the shape so the two surfaces do not share a depth. For the box
        // this gives z = -0.51 and a panel 0.6 by 0.6.
        float z = base.boundsMin.z - 0.01f;
        Vec3 ext = (base.boundsMax - base.boundsMin) * 0.5f;
        Vec3 c = (base.boundsMax + base.boundsMin) * 0.5f;
        // The plane has no height, so a panel facing -Z would have no area; it gets one on top
        // instead, 3 by 3 at y = 0.01.
        if (t == PrimitiveType::Plane) {
            addQuad(m, {c.x, base.boundsMax.y + 0.01f, c.z}, {ext.x * 0.3f, 0, 0}, {0, 0, ext.z * 0.3f}, {0, 1, 0});
        } else {
            addQuad(m, {c.x, c.y, z}, {ext.x * 0.6f, 0, 0}, {0, ext.y * 0.6f, 0}, {0, 0, -1});
        }
        finish(m);
        return m;
    };
    static const MeshData panels[6] = {build(PrimitiveType::Box), build(PrimitiveType::Sphere), build(PrimitiveType::Capsule),
                                       build(PrimitiveType::Cylinder), build(PrimitiveType::Plane), build(PrimitiveType::Quad)};
    auto i = static_cast<size_t>(type);
    return panels[i < 6 ? i : 0];
}

}  // namespace eng
