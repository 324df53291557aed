#include "platform/nav/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

namespace {

constexpr int kMaxAgents = 64;
// An agent looks for a shortcut along its path (a ray over the mesh, the
// dearest part of its update) on one tick in this many, its turn set by its
// place in the crowd so the rays of a group spread over the ticks.
constexpr uint32_t kShortcutEvery = 4;
// Avoidance sampling: the full pattern with another agent within this share
// of the range it looks for others in, a pattern half as dense beyond.
constexpr unsigned char kAvoidNear = 0, kAvoidFar = 1;
constexpr float kNearShareOfRange = 0.5f;
// How far a destination may move from the one planned for and still be
// reached by sliding the end of the plan (or by waiting for one under way).
constexpr float kCreep = 1.5f;
constexpr float kShortPlanCreepShare = 0.25f;
// The crowd plans a path that ends short again once fewer polygons than
// this are left on it (its own look-ahead).
constexpr int kNearEndPolys = 10;
// ... and once this many seconds have passed since its last plan.
constexpr float kCrowdReplanDelay = 1.0f;
float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
// With the end of its path the next corner, an agent counts as standing there
// within the crowd's slow-down zone of it (two radii), and, where a plan that
// ends short ends (a group pressing at a shut door), within twice that.
constexpr float kAtEndRadii = 2.0f, kAtShortEndRadii = 4.0f;

bool waitingAtTheEnd(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    // No corner left: it stands on the end itself.
    if (ag.ncorners == 0) return true;
    if (ag.ncorners != 1 || !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END)) return false;
    const float r = ag.params.radius * (ag.partial ? kAtShortEndRadii : kAtEndRadii);
    return dtVdist2DSqr(ag.npos, ag.cornerVerts) < r * r;
}
constexpr unsigned kAlwaysFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
constexpr float kMaxAgentRadius = 2.0f;
// Around an agent's object: where to look for the mesh to stand on.
const float kPlaceExtent[3] = {2.0f, 4.0f, 2.0f};
// Around a destination: first close by, then wide around the mesh's edge.
const float kTargetExtents[2][3] = {{2.0f, 4.0f, 2.0f}, {25.0f, 50.0f, 25.0f}};

bool movesOnItsOwn(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Rigidbody>() || p->getComponent<CharacterController>() ||
            p->getComponent<NavMeshAgent>())
            return true;
    return false;
}

// The eight corners of a collider's box in the world (spheres and capsules by
// their local bounds), appended to `out`.
void addCorners(const Collider& c, std::vector<Vec3>& out) {
    const Vec3 half = c.localHalfExtents();
    const Mat4 m = c.transform().localToWorld();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            c.center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        out.push_back(Vec3(m * Vec4(corner, 1)));
    }
}

// A collider as an oriented box, faces wound outward.
void addBox(const Collider& c, std::vector<Vec3>& verts, std::vector<int32_t>& tris) {
    const int32_t base = static_cast<int32_t>(verts.size());
    addCorners(c, verts);
    const Vec3 mid = Vec3(c.transform().localToWorld() * Vec4(c.center, 1));
    // Each face: the four corners with one bit fixed, in a ring.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (auto& f : faces) {
        int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        const Vec3 v0 = verts[size_t(q[0])], v1 = verts[size_t(q[1])], v2 = verts[size_t(q[2])];
        const Vec3 faceMid = (v0 + verts[size_t(q[2])]) * 0.5f;
        if (glm::dot(glm::cross(v1 - v0, v2 - v0), faceMid - mid) < 0) std::swap(q[1], q[3]);
        tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
}

}  // namespace

struct NavigationImpl {
    NavMesh mesh;
    dtCrowd* crowd = nullptr;
    std::vector<NavMeshAgent*> agents;
    Ref<NavMeshSurface> activeSurface;
    Ref<NavMeshSurface> pendingSurface;
    std::vector<Vec3> verts;
    std::vector<int32_t> tris;
    // The gates of the mesh built from a map, by their number in it.
    std::vector<Ref<NavMeshGate>> gates;
    uint32_t builds = 0;
    dtQueryFilter filter;
    uint32_t ticks = 0;
    // Where each crowd slot's destination was when its plan was asked for.
    Vec3 plannedFor[kMaxAgents];
    // Which part of the mesh each polygon is in (polygons an agent can walk
    // between share one), by tile from tileBase.
    std::vector<int> parts;
    std::vector<int> tileBase;

    void findParts();
    int partOf(dtPolyRef ref) const;
    // The filter's test of a polygon's flags (the library's own test is not
    // inline in every build of it).
    bool passes(const dtPoly& p) const {
        return (p.flags & filter.getIncludeFlags()) != 0 && (p.flags & filter.getExcludeFlags()) == 0;
    }

    ~NavigationImpl() { dtFreeCrowd(crowd); }
};

void NavigationImpl::findParts() {
    parts.clear();
    tileBase.clear();
    const dtNavMesh* m = mesh.detourMesh();
    if (!m) return;
    int total = 0;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        tileBase.push_back(total);
        const dtMeshTile* tile = m->getTile(t);
        if (tile && tile->header) total += tile->header->polyCount;
    }
    parts.assign(static_cast<size_t>(total), -1);
    std::vector<std::pair<int, int>> open;
    int next = 0;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (parts[size_t(tileBase[size_t(t)] + p)] >= 0) continue;
            parts[size_t(tileBase[size_t(t)] + p)] = next;
            open.assign(1, {t, p});
            while (!open.empty()) {
                const auto [ct, cp] = open.back();
                open.pop_back();
                const dtMeshTile* ctile = m->getTile(ct);
                for (unsigned k = ctile->polys[cp].firstLink; k != DT_NULL_LINK; k = ctile->links[k].next) {
                    const dtPolyRef to = ctile->links[k].ref;
                    const unsigned nt = m->decodePolyIdTile(to), np = m->decodePolyIdPoly(to);
                    if (nt >= tileBase.size()) continue;
                    // A closed gate parts the floor on either side of it.
                    const dtMeshTile* ntile = nullptr;
                    const dtPoly* npoly = nullptr;
                    m->getTileAndPolyByRefUnsafe(to, &ntile, &npoly);
                    if (!passes(*npoly) || !passes(ctile->polys[cp])) continue;
                    int& part = parts[size_t(tileBase[nt]) + np];
                    if (part >= 0) continue;
                    part = next;
                    open.push_back({static_cast<int>(nt), static_cast<int>(np)});
                }
            }
            ++next;
        }
    }
}

int NavigationImpl::partOf(dtPolyRef ref) const {
    const dtNavMesh* m = mesh.detourMesh();
    if (!ref || !m) return -1;
    const unsigned t = m->decodePolyIdTile(ref), p = m->decodePolyIdPoly(ref);
    if (t >= tileBase.size()) return -1;
    const size_t i = size_t(tileBase[t]) + p;
    return i < parts.size() ? parts[i] : -1;
}

Navigation::Navigation() : impl_(std::make_unique<NavigationImpl>()) { impl_->agents.reserve(kMaxAgents); }

Navigation::~Navigation() {
    for (NavMeshAgent* a : impl_->agents) {
        a->nav_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

Navigation& Navigation::of(World& world) {
    if (Navigation* n = world.system<Navigation>()) return *n;
    return *world.addSystem<Navigation>();
}

NavMesh& Navigation::mesh() { return impl_->mesh; }
bool Navigation::hasMesh() const { return impl_->mesh.valid(); }
size_t Navigation::agentCount() const { return impl_->agents.size(); }
uint32_t Navigation::buildCount() const { return impl_->builds; }

// ---- building ------------------------------------------------------------------

bool Navigation::buildFrom(GameObject& root, const NavMeshSettings& settings, LayerMask mask, std::string& error) {
    auto& im = *impl_;
    im.verts.clear();
    im.tris.clear();
    std::vector<NavMeshGate*> found;
    root.getComponentsInChildren<NavMeshGate>(found);
    std::erase_if(found, [](const NavMeshGate* g) { return !g->enabled(); });
    if (found.size() > size_t(NavMesh::kMaxGates)) {
        Log::warning("\"" + root.path() + "\": " + std::to_string(found.size()) + " navigation gates; the first " +
                     std::to_string(NavMesh::kMaxGates) + " are kept");
        found.resize(size_t(NavMesh::kMaxGates));
    }
    std::vector<NavGate> gates(found.size());
    std::vector<Collider*> colliders;
    for (size_t i = 0; i < found.size(); ++i) {
        gates[i].open = found[i]->open;
        colliders.clear();
        found[i]->gameObject().getComponents<Collider>(colliders);
        for (const Collider* c : colliders)
            if (!c->isTrigger) addCorners(*c, gates[i].points);
        if (gates[i].points.empty())
            Log::warning("\"" + found[i]->gameObject().path() + "\": navigation gate without a solid collider");
    }
    colliders.clear();
    root.getComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger || !c->navigationStatic) continue;
        if (!maskHasLayer(mask, c->gameObject().layer())) continue;
        if (movesOnItsOwn(c->gameObject())) continue;
        if (std::find(found.begin(), found.end(), c->gameObject().getComponent<NavMeshGate>()) != found.end()) continue;
        addBox(*c, im.verts, im.tris);
    }
    if (!buildFrom(im.verts, im.tris, settings, error, gates)) return false;
    im.gates.assign(found.begin(), found.end());
    return true;
}

bool Navigation::buildFrom(const std::vector<Vec3>& vertices, const std::vector<int32_t>& triangles,
                           const NavMeshSettings& settings, std::string& error, const std::vector<NavGate>& gates) {
    auto& im = *impl_;
    for (NavMeshAgent* a : im.agents) unplace(*a);
    dtFreeCrowd(im.crowd);
    im.crowd = nullptr;
    im.gates.clear();
    ++im.builds;
    if (!im.mesh.build(vertices, triangles, settings, error, gates)) return false;
    im.crowd = dtAllocCrowd();
    if (!im.crowd || !im.crowd->init(kMaxAgents, kMaxAgentRadius, im.mesh.detourMesh())) {
        dtFreeCrowd(im.crowd);
        im.crowd = nullptr;
        im.mesh.clear();
        error = "could not start the crowd";
        return false;
    }
    dtObstacleAvoidanceParams oa = *im.crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    im.crowd->setObstacleAvoidanceParams(kAvoidNear, &oa);
    // Others only at the edge of the agent's range: one ring of samples.
    oa.adaptiveRings = 1;
    im.crowd->setObstacleAvoidanceParams(kAvoidFar, &oa);
    im.findParts();
    for (NavMeshAgent* a : im.agents) a->placeFailed_ = false;
    placeAgents();
    return true;
}

void Navigation::clearMesh() {
    auto& im = *impl_;
    for (NavMeshAgent* a : im.agents) unplace(*a);
    dtFreeCrowd(im.crowd);
    im.crowd = nullptr;
    im.mesh.clear();
    im.gates.clear();
    im.activeSurface = nullptr;
}

void Navigation::gateChanged(NavMeshGate& g) {
    auto& im = *impl_;
    const auto it = std::find(im.gates.begin(), im.gates.end(), &g);
    if (it == im.gates.end()) return;
    if (!im.mesh.setGateOpen(static_cast<int>(it - im.gates.begin()), g.open)) return;
    im.findParts();
    if (!im.crowd) return;
    // Every plan was made for the floor as it was: the crowd drops a path
    // through polygons now closed by itself, but one that ended short of an
    // opened gate would wait for its next look; each agent with somewhere to
    // go plans again now, from where it stands.
    for (NavMeshAgent* a : im.agents) {
        if (a->crowdIndex_ < 0 || !a->hasDestination_) continue;
        im.crowd->resetMoveTarget(a->crowdIndex_);
        a->destinationPending_ = true;
    }
}

void Navigation::requestBuild(NavMeshSurface& s) {
    auto& im = *impl_;
    // A map coming back (revive) keeps the mesh it built.
    if (im.activeSurface == &s && s.built && im.mesh.valid()) return;
    im.pendingSurface = &s;
}

void Navigation::surfaceGone(NavMeshSurface& s) {
    auto& im = *impl_;
    if (im.pendingSurface == &s) im.pendingSurface = nullptr;
    if (im.activeSurface == &s) clearMesh();
}

void Navigation::flushBuild() {
    auto& im = *impl_;
    NavMeshSurface* s = im.pendingSurface.get();
    if (!s) return;
    im.pendingSurface = nullptr;
    if (!s->isActiveAndEnabled()) return;
    std::string error;
    s->built = buildFrom(s->gameObject(), s->settings, s->layerMask, error);
    if (s->built) {
        im.activeSurface = s;
    } else {
        im.activeSurface = nullptr;
        Log::warning("\"" + s->gameObject().path() + "\": navigation mesh not built: " + error);
    }
}

// ---- agents --------------------------------------------------------------------

void Navigation::add(NavMeshAgent& a) {
    auto& im = *impl_;
    if (a.nav_ == this) return;
    a.nav_ = this;
    a.crowdIndex_ = -1;
    a.placeFailed_ = false;
    im.agents.push_back(&a);
    place(a);
}

void Navigation::remove(NavMeshAgent& a) {
    auto& im = *impl_;
    if (a.nav_ != this) return;
    unplace(a);
    auto it = std::find(im.agents.begin(), im.agents.end(), &a);
    if (it != im.agents.end()) im.agents.erase(it);
    a.nav_ = nullptr;
}

namespace {

// What the crowd steers an agent with, from its fields: it smooths and
// shortens its path as it goes, and steers round and apart from other agents.
dtCrowdAgentParams crowdParams(NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    // Shortcuts, avoidance and its sampling are switched per tick in tick().
    p.updateFlags = static_cast<unsigned char>(kAlwaysFlags | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OBSTACLE_AVOIDANCE);
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &a;
    return p;
}

}  // namespace

void Navigation::pushParams(NavMeshAgent& a) {
    const dtCrowdAgentParams p = crowdParams(a);
    a.pushed_[0] = a.speed;
    a.pushed_[1] = a.acceleration;
    a.pushed_[2] = a.radius;
    a.pushed_[3] = a.height;
    if (a.crowdIndex_ >= 0) impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

bool Navigation::place(NavMeshAgent& a) {
    auto& im = *impl_;
    if (a.crowdIndex_ >= 0) return true;
    if (!im.crowd || a.placeFailed_) return false;
    const Vec3 pos = a.transform().position() - Vec3(0, a.baseOffset, 0);
    dtPolyRef ref = 0;
    float nearest[3];
    im.mesh.detourQuery()->findNearestPoly(&pos.x, kPlaceExtent, &im.filter, &ref, nearest);
    if (!ref) {
        a.placeFailed_ = true;
        Log::warning("\"" + a.gameObject().path() + "\": agent is not near the navigation mesh and stays put");
        return false;
    }
    const dtCrowdAgentParams p = crowdParams(a);
    const int idx = im.crowd->addAgent(nearest, &p);
    if (idx < 0) {
        a.placeFailed_ = true;
        Log::warning("\"" + a.gameObject().path() + "\": too many navigation agents; this one stays put");
        return false;
    }
    a.crowdIndex_ = idx;
    pushParams(a);
    a.stoppedInCrowd_ = false;
    const Vec3 onMesh(nearest[0], nearest[1], nearest[2]);
    a.transform().setPosition(onMesh + Vec3(0, a.baseOffset, 0));
    a.written_ = a.transform().position();
    a.yaw_ = a.transform().eulerAngles().y;
    if (a.hasDestination_) a.destinationPending_ = true;
    return true;
}

void Navigation::unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

void Navigation::placeAgents() {
    for (NavMeshAgent* a : impl_->agents)
        if (a->crowdIndex_ < 0 && !a->placeFailed_) place(*a);
}

bool Navigation::setDestination(NavMeshAgent& a, const Vec3& target) {
    a.destination_ = target;
    a.hasDestination_ = true;
    a.destinationPending_ = true;
    return a.crowdIndex_ >= 0 || !impl_->crowd;
}

bool Navigation::warp(NavMeshAgent& a, const Vec3& position) {
    unplace(a);
    a.placeFailed_ = false;
    a.transform().setPosition(position);
    return place(a);
}

void Navigation::resetPath(NavMeshAgent& a) {
    a.hasDestination_ = false;
    a.destinationPending_ = false;
    if (a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

bool Navigation::onMesh(const NavMeshAgent& a) const { return a.crowdIndex_ >= 0; }

Vec3 Navigation::velocity(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0) return Vec3(0);
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

float Navigation::remainingDistance(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0 || !a.hasDestination_) return 0;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return 0;
    Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    float d = 0;
    bool reachedEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        d += glm::length(c - at);
        at = c;
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
    }
    if (!reachedEnd) {
        const float* t = ag->targetPos;
        d += glm::length(Vec3(t[0], t[1], t[2]) - at);
    }
    return d;
}

void Navigation::tick(double dtSeconds) {
    auto& im = *impl_;
    if (!im.crowd) return;
    const float dt = static_cast<float>(dtSeconds);
    for (NavMeshAgent* a : im.agents) {
        if (a->crowdIndex_ < 0) {
            if (!a->placeFailed_) place(*a);
            if (a->crowdIndex_ < 0) continue;
        }
        // A script moved the object: stand the agent where it now is.
        const Vec3 now = a->transform().position();
        if (glm::length(now - a->written_) > 1e-3f) {
            unplace(*a);
            a->placeFailed_ = false;
            if (!place(*a)) continue;
        }
        if (a->pushed_[0] != a->speed || a->pushed_[1] != a->acceleration || a->pushed_[2] != a->radius ||
            a->pushed_[3] != a->height)
            pushParams(*a);
        if (a->isStopped) {
            if (!a->stoppedInCrowd_) {
                const float zero[3] = {0, 0, 0};
                im.crowd->requestMoveVelocity(a->crowdIndex_, zero);
                a->stoppedInCrowd_ = true;
            }
            continue;
        }
        if (a->stoppedInCrowd_) {
            a->stoppedInCrowd_ = false;
            if (a->hasDestination_) a->destinationPending_ = true;
        }
        if (a->destinationPending_) {
            dtCrowdAgent* ag = im.crowd->getEditableAgent(a->crowdIndex_);
            // While a plan is under way (a quick partial one walked, the full
            // one queued), a target that crept a little waits for it instead
            // of starting it again: asked anew every few frames, as a chased
            // player asks, the full plan never came and every frame paid for
            // the search again.
            const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            if (planning &&
                glm::length(a->destination_ - Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2])) < kCreep)
                continue;
            a->destinationPending_ = false;
            // A target that crept a little (a walking player) slides the end
            // of the current path along the mesh instead of planning anew.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
                glm::length(a->destination_ - Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2])) < kCreep &&
                ag->corridor.moveTargetPosition(&a->destination_.x, im.mesh.detourQuery(), &im.filter)) {
                const float* end = ag->corridor.getTarget();
                if (glm::length(Vec3(end[0], end[1], end[2]) - a->destination_) < 0.3f) {
                    dtVcopy(ag->targetPos, end);
                    ag->targetRef = ag->corridor.getLastPoly();
                    continue;
                }
            }
            // A plan that ends short (the target cannot be reached, a door
            // shut between) has nothing to slide, and the nearest reachable
            // point moves far less than the target does: it is planned again
            // once the target has gone a quarter of the way between them from
            // where it was planned for. Meanwhile the crowd plans again by
            // itself when the agent nears the end of what it has (about once
            // a second while it waits there), so an opened door is found.
            dtPolyRef ref = 0;
            float nearest[3];
            bool looked = false;
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial) {
                const Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
                const float allowed = std::max(kCreep, kShortPlanCreepShare * flatDistance(at, a->destination_));
                if (flatDistance(a->destination_, im.plannedFor[a->crowdIndex_]) < allowed) {
                    // Near the end, where the crowd's own plan starts, it
                    // plans toward where the target is now: looked up on the
                    // ticks it may plan on, not on every stir of the target
                    // (a search of the mesh each, for a plan made once a
                    // second). Till then the destination stays pending, so a
                    // target that stops is looked up where it stopped.
                    if (ag->corridor.getPathCount() < kNearEndPolys) {
                        if (ag->targetReplanTime + 2 * dt <= kCrowdReplanDelay) {
                            a->destinationPending_ = true;
                            continue;
                        }
                        im.mesh.detourQuery()->findNearestPoly(&a->destination_.x, kTargetExtents[0], &im.filter,
                                                               &ref, nearest);
                        if (ref) {
                            dtVcopy(ag->targetPos, nearest);
                            ag->targetRef = ref;
                        }
                    }
                    continue;
                }
                // Gone farther, but still on a part of the mesh the agent
                // cannot walk to: planned here, the plan would end short
                // again; near the end the crowd's own plan (due within a
                // second) finds the new nearest point, toward the target it
                // holds, which is moved instead.
                if (ag->corridor.getPathCount() < kNearEndPolys) {
                    looked = true;
                    im.mesh.detourQuery()->findNearestPoly(&a->destination_.x, kTargetExtents[0], &im.filter, &ref,
                                                           nearest);
                    if (ref && im.partOf(ref) != im.partOf(ag->corridor.getFirstPoly())) {
                        dtVcopy(ag->targetPos, nearest);
                        ag->targetRef = ref;
                        im.plannedFor[a->crowdIndex_] = a->destination_;
                        continue;
                    }
                }
            }
            // Far off the mesh, look from the nearest point of the mesh's bounds.
            if (!looked)
                im.mesh.detourQuery()->findNearestPoly(&a->destination_.x, kTargetExtents[0], &im.filter, &ref, nearest);
            if (!ref) {
                const Vec3 inside = im.mesh.clampToBounds(a->destination_);
                im.mesh.detourQuery()->findNearestPoly(&inside.x, kTargetExtents[1], &im.filter, &ref, nearest);
            }
            if (ref) {
                im.crowd->requestMoveTarget(a->crowdIndex_, ref, nearest);
                im.plannedFor[a->crowdIndex_] = a->destination_;
            } else {
                im.crowd->resetMoveTarget(a->crowdIndex_);
            }
        }
    }
    // The flags for this tick. Avoidance weighs the velocities that keep an
    // agent clear of the others near it (found by the crowd on the tick
    // before); an agent with none near follows its path, which already keeps
    // it off the walls, so it skips the sampling, and one whose nearest is
    // far samples more coarsely. One standing at the end of its path (arrived,
    // or waiting where a plan that ends short ends, as monsters crowd at a
    // shut door) has nowhere to go: the others steer round it, and separation
    // and the crowd's collisions keep a group there apart.
    ++im.ticks;
    for (NavMeshAgent* a : im.agents) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = im.crowd->getEditableAgent(a->crowdIndex_);
        unsigned flags = kAlwaysFlags;
        if ((im.ticks + static_cast<uint32_t>(a->crowdIndex_)) % kShortcutEvery == 0) flags |= DT_CROWD_OPTIMIZE_VIS;
        if (ag->nneis > 0 && !waitingAtTheEnd(*ag)) {
            flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            const float near = ag->params.collisionQueryRange * kNearShareOfRange;
            // The crowd sorts neighbours nearest first, by squared distance.
            ag->params.obstacleAvoidanceType = ag->neis[0].dist < near * near ? kAvoidNear : kAvoidFar;
        }
        ag->params.updateFlags = static_cast<unsigned char>(flags);
    }
    im.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : im.agents) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
        Transform& t = a->transform();
        t.setPosition(Vec3(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]));
        a->written_ = t.position();
        const float vx = ag->vel[0], vz = ag->vel[2];
        if (a->updateRotation && vx * vx + vz * vz > 1e-4f) {
            // Left-handed, +Z forward: a positive yaw turns toward +X.
            const float want = glm::degrees(std::atan2(vx, vz));
            float delta = std::fmod(want - a->yaw_ + 540.0f, 360.0f) - 180.0f;
            const float maxTurn = std::max(0.0f, a->angularSpeed) * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            a->yaw_ += delta;
            // A turn about the vertical alone: eulerToQuat's product of the
            // three axes with two of them at zero, for one sine and cosine.
            t.setRotation(glm::angleAxis(glm::radians(a->yaw_), kUp));
        }
    }
}

// ---- engine hooks ----------------------------------------------------------------

void Navigation::beginFrame(World&) { flushBuild(); }

void Navigation::frame(World& world) {
    flushBuild();
    const double dt = world.time().deltaTime;
    if (dt > 0) tick(dt);
}

void Navigation::sceneUnloading(World&) { flushBuild(); }

}  // namespace eng
