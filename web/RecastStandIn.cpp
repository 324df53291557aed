// Stands in for Recast/Detour in a page built where their sources could not
// be fetched (tools/setup-web says so): a navigation mesh is never made, so
// the engine's own failure path runs and the creatures stay where they are
// placed. Nothing past the failed allocations is ever reached; should it
// be, it stops the program rather than walk on garbage.
#include <Recast.h>
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Must never return: being [[noreturn]] is what lets the non-void functions below end without a
// return value. The message goes to stderr before the abort, so the log names the call that got
// through.
[[noreturn]] void unreachable(const char* what) {
    std::fprintf(stderr, "navigation stand-in: %s was called without a mesh\n", what);
    std::abort();
}
}  // namespace

rcHeightfield* rcAllocHeightfield() {
    // The static flag keeps the notice to one line per run, however many meshes are attempted. In
    // the usual Recast build order the heightfield is the first object allocated, so its null
    // result is where a build gives up.
    static bool said = false;
    if (!said) std::fprintf(stderr, "navigation: this page was built without Recast/Detour; creatures will not walk\n");
    said = true;
    return nullptr;
}
// The rcFree functions have nothing to release, since their matching allocators return null. They
// still have to exist and accept null, so that a caller's clean-up after a failed build links and
// runs.
void rcFreeHeightField(rcHeightfield*) {}
rcCompactHeightfield* rcAllocCompactHeightfield() { return nullptr; }
void rcFreeCompactHeightfield(rcCompactHeightfield*) {}
rcContourSet* rcAllocContourSet() { return nullptr; }
void rcFreeContourSet(rcContourSet*) {}
rcPolyMesh* rcAllocPolyMesh() { return nullptr; }
void rcFreePolyMesh(rcPolyMesh*) {}
rcPolyMeshDetail* rcAllocPolyMeshDetail() { return nullptr; }
void rcFreePolyMeshDetail(rcPolyMeshDetail*) {}

// Bounds and grid size are normally worked out before the heightfield is allocated, so these two
// functions do real work instead of aborting. Vertices (1, 0, 4) and (3, 2, -1) give bmin (1, 0,
// -1) and bmax (3, 2, 4).
void rcCalcBounds(const float* verts, int nv, float* bmin, float* bmax) {
    // The first vertex seeds both corners. With no vertices `verts` is not read and the box
    // collapses to the origin.
    for (int k = 0; k < 3; ++k) bmin[k] = bmax[k] = nv > 0 ? verts[k] : 0.0f;
    // Vertex 0 is already in the box, so the scan starts at 1; each vertex takes three floats.
    for (int i = 1; i < nv; ++i)
        for (int k = 0; k < 3; ++k) {
            const float v = verts[i * 3 + k];
            bmin[k] = v < bmin[k] ? v : bmin[k];
            bmax[k] = v > bmax[k] ? v : bmax[k];
        }
}
// Width comes from x and height from z; y plays no part. Adding 0.5 before the cast rounds to the
// nearest cell: an extent of 10.3 with cs 0.5 gives 20.6, then 21.1, so 21 cells. cs must not be
// zero.
void rcCalcGridSize(const float* bmin, const float* bmax, float cs, int* w, int* h) {
    *w = static_cast<int>((bmax[0] - bmin[0]) / cs + 0.5f);
    *h = static_cast<int>((bmax[2] - bmin[2]) / cs + 0.5f);
}

// Reports failure instead of aborting, so a caller that gets this far can still take its error
// path.
bool rcCreateHeightfield(rcContext*, rcHeightfield&, int, int, const float*, const float*, float, float) {
    return false;
}
void rcMarkWalkableTriangles(rcContext*, const float, const float*, int, const int*, int, unsigned char*) {
    unreachable("rcMarkWalkableTriangles");
}
bool rcRasterizeTriangles(rcContext*, const float*, const int, const int*, const unsigned char*, const int,
                          rcHeightfield&, const int) {
    unreachable("rcRasterizeTriangles");
}
// The three filters share one label, so the message alone does not tell which of them was called.
void rcFilterLowHangingWalkableObstacles(rcContext*, const int, rcHeightfield&) { unreachable("rcFilter"); }
void rcFilterLedgeSpans(rcContext*, const int, const int, rcHeightfield&) { unreachable("rcFilter"); }
void rcFilterWalkableLowHeightSpans(rcContext*, int, rcHeightfield&) { unreachable("rcFilter"); }
bool rcBuildCompactHeightfield(rcContext*, const int, const int, rcHeightfield&, rcCompactHeightfield&) {
    unreachable("rcBuildCompactHeightfield");
}
bool rcErodeWalkableArea(rcContext*, int, rcCompactHeightfield&) { unreachable("rcErodeWalkableArea"); }
bool rcBuildDistanceField(rcContext*, rcCompactHeightfield&) { unreachable("rcBuildDistanceField"); }
bool rcBuildRegions(rcContext*, rcCompactHeightfield&, const int, const int, const int) {
    unreachable("rcBuildRegions");
}
bool rcBuildContours(rcContext*, rcCompactHeightfield&, const float, const int, rcContourSet&, const int) {
    unreachable("rcBuildContours");
}
bool rcBuildPolyMesh(rcContext*, rcContourSet&, const int, rcPolyMesh&) { unreachable("rcBuildPolyMesh"); }
bool rcBuildPolyMeshDetail(rcContext*, const rcPolyMesh&, const rcCompactHeightfield&, const float, const float,
                           rcPolyMeshDetail&) {
    unreachable("rcBuildPolyMeshDetail");
}

bool dtCreateNavMeshData(dtNavMeshCreateParams*, unsigned char**, int*) { unreachable("dtCreateNavMeshData"); }
// Unlike the other free functions here, this one does release memory. It uses std::free, so the
// pointer must come from the malloc family or be null.
void dtFree(void* ptr) { std::free(ptr); }
// The Detour objects follow the same pattern as the Recast ones: null from the allocator, and a
// free function that does nothing.
dtNavMesh* dtAllocNavMesh() { return nullptr; }
void dtFreeNavMesh(dtNavMesh*) {}
dtNavMeshQuery* dtAllocNavMeshQuery() { return nullptr; }
void dtFreeNavMeshQuery(dtNavMeshQuery*) {}
dtCrowd* dtAllocCrowd() { return nullptr; }
void dtFreeCrowd(dtCrowd*) {}

// A filter can be built by value without any mesh, so its constructor has to work. It accepts all
// 16 flag bits, excludes none and gives every area the same cost of 1.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffff), m_excludeFlags(0) {
    for (float& c : m_areaCost) c = 1.0f;
}

// The member functions from here on are defined so that code calling them still links; each one
// aborts under its own name.
dtStatus dtNavMesh::init(unsigned char*, int, int) { unreachable("dtNavMesh::init"); }
dtStatus dtNavMeshQuery::init(const dtNavMesh*, int) { unreachable("dtNavMeshQuery::init"); }
// The program stops before the out parameters are touched, so no caller goes on with an unset
// polygon or point.
dtStatus dtNavMeshQuery::findNearestPoly(const float*, const float*, const dtQueryFilter*, dtPolyRef*, float*) const {
    unreachable("dtNavMeshQuery::findNearestPoly");
}
bool dtPathCorridor::moveTargetPosition(const float*, dtNavMeshQuery*, const dtQueryFilter*) {
    unreachable("dtPathCorridor::moveTargetPosition");
}
bool dtCrowd::init(int, float, dtNavMesh*) { unreachable("dtCrowd::init"); }
int dtCrowd::addAgent(const float*, const dtCrowdAgentParams*) { unreachable("dtCrowd::addAgent"); }
// Void calls abort as well; returning quietly would let a caller believe the crowd had changed.
void dtCrowd::removeAgent(int) { unreachable("dtCrowd::removeAgent"); }
const dtCrowdAgent* dtCrowd::getAgent(int) { unreachable("dtCrowd::getAgent"); }
dtCrowdAgent* dtCrowd::getEditableAgent(int) { unreachable("dtCrowd::getEditableAgent"); }
const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int) const {
    unreachable("dtCrowd::getObstacleAvoidanceParams");
}
void dtCrowd::setObstacleAvoidanceParams(int, const dtObstacleAvoidanceParams*) {
    unreachable("dtCrowd::setObstacleAvoidanceParams");
}
bool dtCrowd::requestMoveTarget(int, dtPolyRef, const float*) { unreachable("dtCrowd::requestMoveTarget"); }
bool dtCrowd::requestMoveVelocity(int, const float*) { unreachable("dtCrowd::requestMoveVelocity"); }
bool dtCrowd::resetMoveTarget(int) { unreachable("dtCrowd::resetMoveTarget"); }
void dtCrowd::update(const float, dtCrowdAgentDebugInfo*) { unreachable("dtCrowd::update"); }
void dtCrowd::updateAgentParameters(const int, const dtCrowdAgentParams*) {
    unreachable("dtCrowd::updateAgentParameters");
}
// Aborts rather than answering 0, so a loop over the tiles stops here before it asks for one.
int dtNavMesh::getMaxTiles() const { unreachable("dtNavMesh::getMaxTiles"); }
const dtMeshTile* dtNavMesh::getTile(int) const { unreachable("dtNavMesh::getTile"); }
