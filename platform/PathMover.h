#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

// Carries its object along a waypoint path at a steady speed, one frame at a
// time. The path is either `pathObject`, whose children in order are the
// waypoints (read every frame, so a moving path carries the rider with it), or
// the world positions in `points` when no path object is set. The ride starts
// from wherever the object stands and heads for the first waypoint.
//
//   mover->setPath(slidePath);
//   mover->addEndListener([this] { ResetBox(); }, /*once=*/true);
//   mover->startMoving();
class PathMover : public Component {
    ENG_COMPONENT(PathMover)
public:
    Ref<GameObject> pathObject;
    std::vector<Vec3> points;
    float speed = 5;             // metres per second of game time
    bool startOnEnable = false;  // begin a ride whenever the component is enabled
    bool loop = false;           // go round again from the first waypoint instead of ending
    bool snapToStart = false;    // jump to the first waypoint when a ride starts
    bool orientToPath = false;   // turn the object to face where it is going
    // Set when a ride reaches its last waypoint; cleared when one starts.
    bool reachedEnd = false;

    void fields(FieldVisitor& f) override {
        f("pathObject", pathObject);
        f("points", points);
        f("speed", speed);
        f("startOnEnable", startOnEnable);
        f("loop", loop);
        f("snapToStart", snapToStart);
        f("orientToPath", orientToPath);
    }
    void methods(MethodVisitor& m) override {
        m("StartMoving", this, &PathMover::startMoving);
        m("StopMoving", this, &PathMover::stopMoving);
    }

    void setPath(Ref<GameObject> path);
    void setPath(std::vector<Vec3> worldPoints);
    size_t waypointCount() const;
    Vec3 waypoint(size_t i) const;  // world position

    // Starts a ride from the first waypoint; a ride under way starts over.
    void startMoving();
    // Stops where the object stands; startMoving begins again from the first waypoint.
    void stopMoving();
    // Carries on a stopped ride towards the waypoint it was heading for.
    void resumeMoving();
    bool isMoving() const { return moving_; }
    // Index of the waypoint being headed for.
    size_t targetIndex() const { return target_; }

    // Called, in the order added, each time a ride reaches its end. A `once`
    // listener is dropped after its first call. Listeners may start another
    // ride, add or remove listeners, or destroy the object.
    int addEndListener(std::function<void()> fn, bool once = false);
    void removeEndListener(int id);
    void clearEndListeners();

    void onEnable() override;
    void onFrame() override;

private:
    void reachEnd();
    struct Listener {
        int id;
        bool once;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    size_t target_ = 0;
    bool moving_ = false;
};

}  // namespace eng
