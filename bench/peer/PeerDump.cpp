// Writes what the peer scene needs to rebuild the first map as the game runs
// it: the game is started the way bench_game starts it, walks the walking
// benchmark's lap once, and then every registered collider (world pose,
// shape, trigger, whether the physics treats it as static, a mover or a
// dynamic body), the object tree of the map (so moved parents carry the same
// children), every animator running (the children its current state keys, as
// local poses at each key) and the navigation mesh the game builds for the
// map go to one JSON file. bench/peer/gen_scene.py turns it into a Godot scene.
//
//     build/peer_dump OUT.json
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/GameRun.h"
#include "bench/WalkingLap.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

namespace {

using nlohmann::json;

json vec(const eng::Vec3& v) { return json::array({v.x, v.y, v.z}); }
json quat(const eng::Quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

// Writes one object and, by recursion, its active children. Poses are local, so a reader that
// rebuilds the parents gets the world poses back from the nesting. An inactive child is left out
// with everything below it, while the object passed in is written whatever its own state.
json tree(const eng::GameObject& o) {
    json n;
    n["name"] = o.name();
    n["path"] = o.path();
    const eng::Transform& t = o.transform();
    n["position"] = vec(t.localPosition());
    n["rotation"] = quat(t.localRotation());
    n["scale"] = vec(t.localScale());
    json kids = json::array();
    for (auto& c : o.children())
        if (c->activeSelf()) kids.push_back(tree(*c));
    n["children"] = kids;
    return n;
}

// One object's local pose after one frame of the lap. The defaulted equality compares all three
// parts, and main uses it to tell objects that stayed put from those that moved.
struct LocalPose {
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale;
    bool operator==(const LocalPose&) const = default;
};

// Lists an object and its active descendants, each parent before its children, skipping inactive
// branches as tree() does. It runs before the lap and tree() after it, so an object switched on or
// off by the walk can be in one and not in the other.
void collect(const eng::GameObject& o, std::vector<const eng::GameObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children())
        if (c->activeSelf()) collect(*c, out);
}

const char* shapeName(eng::ColliderShape s) {
    switch (s) {
        case eng::ColliderShape::Box: return "box";
        case eng::ColliderShape::Sphere: return "sphere";
        case eng::ColliderShape::Capsule: return "capsule";
    }
    return "box";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_dump OUT.json\n");
        return 2;
    }
    bench::GameRun g;
    bench::WalkingLap lap;
    // The order matters: begin() has to bring the map into play before the controller is looked
    // at. Everything below uses MapController::ins without asking again.
    if (!lap.begin(g) || !MapController::ins) {
        std::fprintf(stderr, "peer_dump: the first map is not in play\n");
        return 1;
    }
    // One lap, so what the walk moves (doors, props) shows as moved, with the
    // local pose of every object of the map at each frame of it.
    std::vector<const eng::GameObject*> objects;
    collect(MapController::ins->gameObject(), objects);
    // Runs parallel to objects: poses[k] holds the poses of objects[k], one for each frame of the
    // lap.
    std::vector<std::vector<LocalPose>> poses(objects.size());
    for (int i = 0; i < bench::WalkingLap::kLap; ++i) {
        // The walk's input goes in before the step, and the poses are read after it. Entry 0 is
        // therefore the pose after the first step, not the one before the lap.
        lap.drive(g, i);
        g.world.step(bench::kFrame);
        for (size_t k = 0; k < objects.size(); ++k) {
            const eng::Transform& t = objects[k]->transform();
            poses[k].push_back({t.localPosition(), t.localRotation(), t.localScale()});
        }
    }
    // One more frame, back at the lap's first position. The colliders, animators and object tree
    // below are read after this step, which the recorded poses don't include.
    lap.drive(g, 0);
    g.world.step(bench::kFrame);

    eng::PhysicsWorld& physics = eng::PhysicsWorld::of(g.world);
    json out;
    out["spawn"] = vec(lap.start);
    out["frameHandlers"] = g.world.frameListSize();
    out["lateHandlers"] = g.world.lateListSize();

    json colliders = json::array();
    std::vector<eng::Collider*> cs;
    g.world.findComponents(cs);
    for (eng::Collider* c : cs) {
        if (!c->isRegistered()) continue;
        json j;
        j["path"] = c->gameObject().path();
        j["role"] = physics.roleOf(*c);
        j["trigger"] = c->isTrigger;
        j["controller"] = dynamic_cast<eng::CharacterController*>(c) != nullptr;
        // False when there is no player. Objects are compared by address, so a collider on a child
        // of the player's object doesn't count.
        j["player"] = g.player() && &c->gameObject() == &g.player()->gameObject();
        j["shape"] = shapeName(c->shape());
        float p[3];
        c->shapeParams(p);
        j["params"] = json::array({p[0], p[1], p[2]});
        const eng::Transform& t = c->transform();
        // The centre is written as the collider holds it, not folded into the world position
        // beside it, so the reader has to apply it.
        j["center"] = vec(c->center);
        j["position"] = vec(t.position());
        j["rotation"] = quat(t.rotation());
        j["scale"] = vec(t.lossyScale());
        colliders.push_back(j);
    }
    out["colliders"] = colliders;

    json animators = json::array();
    std::vector<eng::Animator*> as;
    g.world.findComponents(as);
    for (eng::Animator* a : as) {
        if (!a->isActiveAndEnabled()) continue;
        // Can be null. The animator is still written then, with length 0, no loop, its own speed
        // alone and tracks without keys.
        const eng::AnimatorState* s = a->findState(a->currentState());
        json j;
        j["path"] = a->gameObject().path();
        j["state"] = a->currentState();
        j["length"] = s ? s->playLength() : 0.0f;
        j["loop"] = s ? s->playLoops() : false;
        // The two speeds multiply: an animator at 1.5 in a state at 2 plays at 3.
        j["speed"] = a->speed * (s ? s->speed : 1.0f);
        json tracks = json::array();
        for (size_t i = 0; i < a->boundCount(); ++i) {
            const eng::Animator::BoundChild b = a->boundChild(i);
            if (!b.target) continue;
            json tr;
            tr["path"] = *b.path;
            tr["target"] = b.target->gameObject().path();
            json keys = json::array();
            if (s)
                for (const eng::AnimationKey& k : s->playKeys()) {
                    // A state keeps the keys of all its children in one list, so each child picks
                    // out its own by path.
                    if (k.path != *b.path) continue;
                    // Keys are offsets from the rest pose, and the file gets the combined local
                    // pose. With a rest x of 2, a key of 0.5 gives 2.5; with a rest scale of 2, a
                    // key of 1.5 gives 3. The key's rotation stands on the right of the product,
                    // so it turns within the rest orientation.
                    keys.push_back({{"time", k.time},
                                    {"position", vec(b.restPosition + k.position)},
                                    {"rotation", quat(b.restRotation * eng::eulerToQuat(k.rotation))},
                                    {"scale", vec(b.restScale * k.scale)}});
                }
            tr["keys"] = keys;
            tracks.push_back(tr);
        }
        j["tracks"] = tracks;
        animators.push_back(j);
    }
    out["animators"] = animators;

    // What else moved in the lap, each frame of it (scripts, tweens), but the
    // animators' children, which the animators above move.
    std::vector<const eng::Transform*> animated;
    // Only running animators count. Children of a disabled one can still be listed as moved, since
    // no animator entry covers them.
    for (eng::Animator* a : as)
        for (size_t i = 0; a->isActiveAndEnabled() && i < a->boundCount(); ++i)
            animated.push_back(a->boundChild(i).target);
    json moved = json::array();
    for (size_t k = 0; k < objects.size(); ++k) {
        const auto& ps = poses[k];
        bool still = true;
        // Each frame is compared with the first, not with the one before, so an object that moves
        // and comes back, such as a door, still counts as moved.
        for (const LocalPose& p : ps) still = still && p == ps.front();
        if (still || std::find(animated.begin(), animated.end(), &objects[k]->transform()) != animated.end()) continue;
        json keys = json::array();
        // Times start at 0 and the last key falls one frame before lapSeconds, which leaves that
        // frame for the return to the first pose.
        for (size_t f = 0; f < ps.size(); ++f)
            keys.push_back({{"time", static_cast<double>(f) * bench::kFrame},
                            {"position", vec(ps[f].position)},
                            {"rotation", quat(ps[f].rotation)},
                            {"scale", vec(ps[f].scale)}});
        moved.push_back({{"path", objects[k]->path()}, {"keys", keys}});
    }
    out["moved"] = moved;
    out["lapSeconds"] = bench::WalkingLap::kLap * bench::kFrame;
    out["map"] = tree(MapController::ins->gameObject());

    eng::Navigation* nav = g.world.system<eng::Navigation>();
    std::string err;
    // This is done before the output file is opened, so a failed build leaves an earlier file
    // untouched. Without a navigation system the message ends with an empty reason.
    if (!nav || !nav->buildFrom(MapController::ins->gameObject(), eng::NavMeshSettings{}, eng::kAllLayers, err)) {
        std::fprintf(stderr, "peer_dump: no navigation mesh of the map: %s\n", err.c_str());
        return 1;
    }
    json verts = json::array(), polys = json::array();
    const dtNavMesh* m = nav->mesh().detourMesh();
    for (int t = 0; m && t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        // The loop visits every tile slot, and a slot not in use has no header.
        if (!tile || !tile->header) continue;
        // Polygons number their vertices within their own tile, while the file has one list for
        // all. Taken before the tile's vertices are added, this is the shift between the two:
        // after a first tile of 50 vertices, vertex 3 of the next becomes 53.
        const size_t base = verts.size();
        for (int v = 0; v < tile->header->vertCount; ++v)
            verts.push_back({tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]});
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            // An off-mesh connection is a link between two points and has no surface to write.
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            json poly = json::array();
            for (int k = 0; k < p.vertCount; ++k) poly.push_back(base + p.verts[k]);
            polys.push_back(poly);
        }
    }
    out["navmesh"] = {{"vertices", verts}, {"polygons", polys}};

    std::ofstream f(argv[1]);
    f << out.dump(1) << "\n";
    if (!f) {
        std::fprintf(stderr, "peer_dump: could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("peer_dump: %zu colliders, %zu animators, %zu navigation polygons, %zu per-frame handlers -> %s\n",
                colliders.size(), animators.size(), polys.size(), g.world.frameListSize(), argv[1]);
    return 0;
}
