#include "platform/PathMover.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace eng {

void PathMover::setPath(Ref<GameObject> path) {
    pathObject = path;
}

void PathMover::setPath(std::vector<Vec3> worldPoints) {
    pathObject = nullptr;
    points = std::move(worldPoints);
}

size_t PathMover::waypointCount() const {
    if (GameObject* p = pathObject.get()) return p->childCount();
    return points.size();
}

Vec3 PathMover::waypoint(size_t i) const {
    if (GameObject* p = pathObject.get()) return p->child(i)->transform().position();
    return points[i];
}

void PathMover::startMoving() {
    reachedEnd = false;
    target_ = 0;
    moving_ = true;
    if (waypointCount() == 0) {
        Log::warning("\"" + gameObject().path() + "\": path mover started without waypoints; the ride ends at once");
        return;  // ends on the next frame, so whoever waits for the end is not left hanging
    }
    if (snapToStart) transform().setPosition(waypoint(0));
}

void PathMover::stopMoving() {
    moving_ = false;
    target_ = 0;
}

void PathMover::resumeMoving() {
    if (!reachedEnd && waypointCount() > 0) moving_ = true;
}

int PathMover::addEndListener(std::function<void()> fn, bool once) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, once, std::move(fn)});
    return id;
}

void PathMover::removeEndListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; });
    if (it != listeners_.end()) listeners_.erase(it);
}

void PathMover::clearEndListeners() {
    listeners_.clear();
}

void PathMover::onEnable() {
    if (startOnEnable) startMoving();
}

void PathMover::onFrame() {
    if (!moving_) return;
    const size_t n = waypointCount();
    if (n == 0) {
        moving_ = false;
        reachEnd();
        return;
    }
    if (target_ >= n) target_ = n - 1;  // the path lost waypoints during the ride
    Transform& t = transform();
    Vec3 pos = t.position();
    const Vec3 startPos = pos;
    float remaining = speed * static_cast<float>(world().time().deltaTime);
    bool ended = false;
    // Several waypoints may be passed in one frame; the bound stops a looping
    // path whose waypoints all coincide from spinning forever.
    for (size_t guard = 0; remaining > 0 && guard <= 2 * n + 1; ++guard) {
        const Vec3 goal = waypoint(target_);
        const float dist = glm::length(goal - pos);
        // The tolerance keeps float steps from arriving a frame late.
        if (dist > remaining + 1e-5f) {
            pos += (goal - pos) * (remaining / dist);
            break;
        }
        pos = goal;
        remaining = std::max(0.0f, remaining - dist);
        if (target_ + 1 < n) {
            ++target_;
        } else if (loop) {
            target_ = 0;
        } else {
            ended = true;
            break;
        }
    }
    t.setPosition(pos);
    if (orientToPath) {
        const Vec3 step = pos - startPos;
        if (glm::length(step) > 1e-5f) t.setRotation(lookRotation(step));
    }
    if (ended) {
        moving_ = false;
        reachEnd();
    }
}

void PathMover::reachEnd() {
    reachedEnd = true;
    // Only listeners present now are called; ids grow, so a cursor over them
    // survives listeners removing each other or adding new ones.
    const int lastId = nextListenerId_ - 1;
    int cursor = 0;
    for (;;) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [&](const Listener& l) { return l.id > cursor && l.id <= lastId; });
        if (it == listeners_.end()) break;
        cursor = it->id;
        std::function<void()> fn;
        if (it->once) {
            fn = std::move(it->fn);
            listeners_.erase(it);
        } else {
            fn = it->fn;
        }
        if (fn) fn();
    }
}

ENG_REGISTER_COMPONENT(PathMover);

}  // namespace eng
