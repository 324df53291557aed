/*
 * Turns level triangles into one Detour tile and answers point, path and outline queries on it.
 * The build voxelises the triangles, trims what an agent cannot stand on, gives each gate's floor
 * an area number, and then cuts regions, contours and polygons. A polygon's area says which gate
 * it belongs to and its flags say whether it can be walked, so a gate opens or closes by a change
 * of flags alone. Queries need a build that succeeded; without one they return false, zero or no
 * edges.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr unsigned short kWalkableFlag = 1;
// A closed gate's polygons have no flags: the default query filter, the
// crowd's among them, skips them.
constexpr unsigned short kClosedFlags = 0;

// Area 0 is left for ordinary floor, so gate 0 gets area 1. With kMaxGates at 62 the highest gate
// area stays below Recast's RC_WALKABLE_AREA, 63, and within the 6 bits Detour keeps for an area.
unsigned char gateArea(size_t gate) { return static_cast<unsigned char>(gate + 1); }

// The outline round `points` seen from above, counter-clockwise in (x, z) as
// Recast's polygon offset wants it (interior on the left), at height `y`, as
// (x, y, z) triples; fewer than three corners when the points have no area.
std::vector<float> outlineFromAbove(const std::vector<Vec3>& points, float y) {
    // `points` must not be empty, since each pass below ends with a pop_back; build skips gates
    // without points. The vec2's y holds the world z.
    std::vector<glm::vec2> p;
    p.reserve(points.size());
    for (const Vec3& v : points) p.emplace_back(v.x, v.z);
    // The chain needs the points in order of x, with ties broken by z.
    std::sort(p.begin(), p.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Corners that turn right or lie
    // nearly on a line are popped.
    auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Andrew's monotone chain: the lower side, then the upper.
    std::vector<glm::vec2> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (size_t k = 0; k < p.size(); ++k) {
            // The second pass takes the points from last to first and never pops below `start`, so
            // the finished lower side stays as it is.
            const glm::vec2& v = pass == 0 ? p[k] : p[p.size() - 1 - k];
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), v) <= 1e-6f) hull.pop_back();
            hull.push_back(v);
        }
        // The last point of each pass is the first of the other, so it is dropped. For a unit
        // square the lower pass leaves (0,0), (1,0) and the upper one (1,1), (0,1).
        hull.pop_back();
    }
    std::vector<float> out;
    for (const glm::vec2& v : hull) out.insert(out.end(), {v.x, y, v.y});
    return out;
}

// Frees the build's intermediate data whatever way the build ends.
struct BuildData {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Recast's free functions accept null, so a build that stops early frees just what it had
    // made.
    ~BuildData() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() { clear(); }

// The query refers to the mesh, so it goes first. The null pointers make a second call harmless
// and turn valid() false; settings and bounds keep their last values.
void NavMesh::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

bool NavMesh::build(const std::vector<Vec3>& vertices, const std::vector<int32_t>& triangles,
                    const NavMeshSettings& s, std::string& error, const std::vector<NavGate>& gates) {
    // The old mesh goes before the input is checked, so a failed build leaves none. Pointers taken
    // from detourMesh() or detourQuery() are dead from here on.
    clear();
    settings_ = s;
    const int nv = static_cast<int>(vertices.size());
    // One or two indices left over at the end form no triangle, though the range check below still
    // covers them.
    const int nt = static_cast<int>(triangles.size() / 3);
    if (nv == 0 || nt == 0) {
        error = "no geometry";
        return false;
    }
    for (int32_t i : triangles)
        if (i < 0 || i >= nv) {
            error = "triangle index out of range";
            return false;
        }
    // Written as !(x > 0) so that a NaN size is refused too.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0) {
        error = "cell sizes and agent height must be above zero";
        return false;
    }
    if (gates.size() > size_t(kMaxGates)) {
        error = std::to_string(gates.size()) + " gates, more than the " + std::to_string(kMaxGates) + " a mesh holds";
        return false;
    }
    // Recast reads the vertices as a plain run of floats, which holds only while Vec3 has no
    // padding.
    const float* verts = &vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    // Recast compares a triangle's upward normal with the cosine of this angle; at 90 degrees or
    // more that limit would reach zero and let walls through.
    cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.0f);
    // These are counted in cells and rounded against the agent: height and radius up, climb down.
    // The defaults give 2.0 / 0.2 = 10 cells of height, 0.4 / 0.2 = 2 of climb, and 0.5 / 0.3 =
    // 1.67, so 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.maxClimb) / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both count cells. At a cell size of 0.3 an isolated patch under 64 cells (5.76 square units)
    // is dropped, and regions under 400 cells (36 square units) are merged into a neighbour where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most corners a Detour polygon can have; packing fails above it.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The upper limit equals 4096 x 4096 columns, about 1229 units a side at a cell size of 0.3.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16L * 1024 * 1024) {
        error = "level too large for the cell size (" + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells)";
        return false;
    }

    rcContext ctx(false);
    BuildData d;
    d.hf = rcAllocHeightfield();
    if (!d.hf || !rcCreateHeightfield(&ctx, *d.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    // Triangles start as unwalkable and only those flat enough are marked. The steep ones are
    // still rasterised, so they block.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *d.hf, cfg.walkableClimb)) {
        error = "could not rasterise the level";
        return false;
    }
    // The order matters: the first filter makes low obstacles walkable again, and run after the
    // ledge filter it could bring back spans that one had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *d.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *d.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *d.hf);

    d.chf = rcAllocCompactHeightfield();
    if (!d.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *d.hf, *d.chf)) {
        error = "could not build the compact height field";
        return false;
    }
    // The compact field replaces this one, so its memory is released early; the null keeps
    // BuildData from freeing it twice.
    rcFreeHeightField(d.hf);
    d.hf = nullptr;
    // Trims the floor by the agent's radius, so that its centre may stand anywhere on the mesh.
    // Marking gates afterwards leaves the trimmed cells unwalkable.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *d.chf)) {
        error = "could not build regions";
        return false;
    }
    // A gate's floor reaches as far round it as a wall there would keep an
    // agent (and at least a cell, so that a thin pane still cuts the floor
    // while it is closed); regions, and so polygons, never span two areas.
    const float grow = std::max(s.agentRadius, s.cellSize);
    for (size_t g = 0; g < gates.size(); ++g) {
        const std::vector<Vec3>& pts = gates[g].points;
        if (pts.empty()) continue;
        float lo = pts[0].y, hi = pts[0].y;
        for (const Vec3& v : pts) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        const std::vector<float> outline = outlineFromAbove(pts, lo);
        const int n = static_cast<int>(outline.size() / 3);
        // A gate whose points have no area seen from above gets no polygons, so setGateOpen
        // returns false for it.
        if (n < 3) continue;
        // Offsetting can turn a sharp corner into two, so there is room for twice the corners and
        // 8 more: 4 corners give 48 floats, or 16 points.
        std::vector<float> grown(static_cast<size_t>(n) * 2 * 3 + 3 * 8);
        const int ng = rcOffsetPoly(outline.data(), n, grow, grown.data(), static_cast<int>(grown.size() / 3));
        if (ng < 3) continue;
        // Reaches below the lowest point by a climb and a cell, so floor slightly under the
        // collider is still caught: with the defaults and lo = 0, from -0.6 up to hi. Where gates
        // overlap, the later one takes the cells.
        rcMarkConvexPolyArea(&ctx, grown.data(), ng, lo - std::max(0.0f, s.maxClimb) - cfg.ch, hi, gateArea(g), *d.chf);
    }
    // The regions are grown from the distance field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *d.chf) || !rcBuildRegions(&ctx, *d.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build regions";
        return false;
    }
    d.cset = rcAllocContourSet();
    if (!d.cset || !rcBuildContours(&ctx, *d.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *d.cset)) {
        error = "could not build contours";
        return false;
    }
    d.pmesh = rcAllocPolyMesh();
    if (!d.pmesh || !rcBuildPolyMesh(&ctx, *d.cset, cfg.maxVertsPerPoly, *d.pmesh)) {
        error = "could not build polygons";
        return false;
    }
    d.dmesh = rcAllocPolyMeshDetail();
    if (!d.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *d.pmesh, *d.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *d.dmesh)) {
        error = "could not build the detail mesh";
        return false;
    }
    if (d.pmesh->npolys == 0) {
        error = "nothing walkable";
        return false;
    }
    // The default query filter skips polygons without flags.
    for (int i = 0; i < d.pmesh->npolys; ++i) {
        // Ordinary floor becomes area 0, and the test for area > 0 comes before the index: area 3
        // reads gates[2], while area 0 never reaches the lookup.
        unsigned char& area = d.pmesh->areas[i];
        if (area == RC_WALKABLE_AREA) area = 0;
        const bool closed = area > 0 && area <= gates.size() && !gates[area - 1u].open;
        d.pmesh->flags[i] = closed ? kClosedFlags : kWalkableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = d.pmesh->verts;
    params.vertCount = d.pmesh->nverts;
    params.polys = d.pmesh->polys;
    params.polyAreas = d.pmesh->areas;
    params.polyFlags = d.pmesh->flags;
    params.polyCount = d.pmesh->npolys;
    params.nvp = d.pmesh->nvp;
    params.detailMeshes = d.dmesh->meshes;
    params.detailVerts = d.dmesh->verts;
    params.detailVertsCount = d.dmesh->nverts;
    params.detailTris = d.dmesh->tris;
    params.detailTriCount = d.dmesh->ntris;
    // Detour takes these three in world units, not in cells as cfg does.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, d.pmesh->bmin);
    rcVcopy(params.bmax, d.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not pack the mesh (too many vertices for one tile?)";
        return false;
    }
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA a mesh that has been initialised owns `data` and frees it with
    // itself.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        if (mesh_) dtFreeNavMesh(mesh_); else dtFree(data);
        mesh_ = nullptr;
        error = "could not initialise the mesh";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    // The number is the size of the search's node pool; a search that uses it up returns the best
    // path found so far.
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        clear();
        error = "could not initialise mesh queries";
        return false;
    }
    polygons_ = d.pmesh->npolys;
    boundsMin_ = Vec3(d.pmesh->bmin[0], d.pmesh->bmin[1], d.pmesh->bmin[2]);
    boundsMax_ = Vec3(d.pmesh->bmax[0], d.pmesh->bmax[1], d.pmesh->bmax[2]);
    return true;
}

// Only polygon flags change, so polygon references stay valid and the next query already sees the
// new state.
bool NavMesh::setGateOpen(int gate, bool open) {
    if (!mesh_ || gate < 0 || gate >= kMaxGates) return false;
    const unsigned char area = gateArea(size_t(gate));
    bool any = false;
    // Detour's public getTile is the const one, hence the const reference.
    const dtNavMesh& m = *mesh_;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // Tile slots not in use have no header.
        if (!tile || !tile->header) continue;
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            if (tile->polys[i].getArea() != area) continue;
            // A polygon's reference is its tile's base with the polygon's index in the low bits.
            mesh_->setPolyFlags(base | dtPolyRef(i), open ? kWalkableFlag : kClosedFlags);
            any = true;
        }
    }
    return any;
}

int NavMesh::gatePolygonCount(int gate) const {
    if (!mesh_ || gate < 0 || gate >= kMaxGates) return 0;
    const unsigned char area = gateArea(size_t(gate));
    int n = 0;
    const dtNavMesh& m = *mesh_;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) n += tile->polys[i].getArea() == area;
    }
    return n;
}

bool NavMesh::nearestPoint(const Vec3& p, Vec3& out, const Vec3& extent) const {
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no walkable polygon, so both
    // are tested; `out` is then left untouched.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &extent.x, &filter, &ref, nearest)) || !ref) return false;
    out = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* partial) const {
    corners.clear();
    if (partial) *partial = false;
    if (!query_) return false;
    dtQueryFilter filter;
    // Both ends are first looked for close by. Only the target gets a second try, in a box ten
    // times as large round its clamped position: with bounds ending at x = 50, a target at x = 200
    // is searched for round x = 50.
    const float ext[3] = {2, 4, 2};
    const float far[3] = {20, 40, 20};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(&from.x, ext, &filter, &a, pa);
    query_->findNearestPoly(&to.x, ext, &filter, &b, pb);
    if (!b) {
        const Vec3 inside = clampToBounds(to);
        query_->findNearestPoly(&inside.x, far, &filter, &b, pb);
    }
    if (!a || !b) return false;
    // A route through more polygons than this is cut at the last one that fits and comes back as
    // partial.
    constexpr int kMaxPolys = 256;
    dtPolyRef path[kMaxPolys];
    int n = 0;
    const dtStatus st = query_->findPath(a, b, pa, pb, &filter, path, &n, kMaxPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    float end[3] = {pb[0], pb[1], pb[2]};
    // The search stopped short of the target's polygon, so the path ends at the point of the last
    // polygon nearest the target.
    if (path[n - 1] != b) {
        if (partial) *partial = true;
        query_->closestPointOnPoly(path[n - 1], pb, end, nullptr);
    }
    float straight[kMaxPolys * 3];
    int ns = 0;
    // Pulls the polygon corridor tight into corner points, with the start and the end among them.
    query_->findStraightPath(pa, end, path, n, straight, nullptr, nullptr, &ns, kMaxPolys);
    for (int i = 0; i < ns; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return ns > 0;
}

void NavMesh::boundaryEdges(std::vector<NavEdge>& out) const {
    if (!mesh_) return;
    const dtNavMesh& m = *mesh_;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            // Off-mesh connections are links without a surface, so they have no sides to report.
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION || p.flags == kClosedFlags) continue;
            for (int j = 0; j < p.vertCount; ++j) {
                // A side is open where no walkable polygon lies beyond it: a
                // closed gate's floor counts as none.
                bool open = p.neis[j] == 0;
                // On a tile border the neighbours are found through links, and one side may have
                // several; a single walkable one is enough to make it no boundary.
                if (p.neis[j] & DT_EXT_LINK) {
                    open = true;
                    for (unsigned k = p.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                        if (tile->links[k].edge != j) continue;
                        const dtMeshTile* nt = nullptr;
                        const dtPoly* np = nullptr;
                        m.getTileAndPolyByRefUnsafe(tile->links[k].ref, &nt, &np);
                        if (np->flags != kClosedFlags) open = false;
                    }
                } else if (!open) {
                    // Within a tile neis holds the neighbour's index plus one, as 0 means none: 5
                    // stands for polys[4].
                    open = tile->polys[p.neis[j] - 1].flags == kClosedFlags;
                }
                if (!open) continue;
                const float* a = &tile->verts[p.verts[j] * 3];
                // The modulo joins the last corner back to the first.
                const float* b = &tile->verts[p.verts[(j + 1) % p.vertCount] * 3];
                out.push_back({Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2])});
            }
        }
    }
}

}  // namespace eng
