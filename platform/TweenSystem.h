#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/Ref.h"

namespace eng {

class World;
class Transform;
class TweenSystem;
struct TweenData;

// Easing curves. `Default` stands for the project-wide default (out-quad).
enum class Ease : int32_t { Default = -1, Linear = 0, InQuad, OutQuad, OutExpo, InBack, InOutSine, InOutQuad };
float evaluateEase(Ease e, float t);  // t in [0,1]

// A handle to a running tween or sequence; reads as inactive once the tween
// ends or is killed. Setters return the handle so calls chain:
//   tw.localMove(t, p, 1).setEase(Ease::Linear).onComplete([this] { StepB(); });
class Tween {
public:
    Tween() = default;
    Tween& setEase(Ease e);
    Tween& setDelay(double seconds);
    Tween& onComplete(std::function<void()> fn);
    Tween& setId(std::string id);
    // Advance in real time (ignores the time scale).
    Tween& setUnscaled(bool unscaled = true);
    // Loops: -1 forever; yoyo plays back and forth.
    Tween& setLoops(int loops, bool yoyo = false);
    // Ties the tween to an owner too: it dies with the owner or the target.
    Tween& setOwner(const Handled* owner);
    // Ends the tween; with `complete` it jumps to the end and runs its callback.
    void kill(bool complete = false);
    bool isActive() const;
    uint32_t id() const { return serial_; }
    explicit operator bool() const { return isActive(); }

private:
    friend class TweenSystem;
    friend class Sequence;
    TweenData* data() const;
    TweenSystem* sys_ = nullptr;
    uint32_t serial_ = 0;
};

// Tweens played one after another (append) or together (join), with gaps and
// callbacks. A tween added to a sequence is driven by it, not on its own.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& append(Tween t);
    Sequence& join(Tween t);
    Sequence& insert(double atSeconds, Tween t);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> fn);

private:
    friend class TweenSystem;
};

// The tweening facility and delayed calls. Every tween has a target (the
// transform or object it changes); it dies silently, without its completion,
// when the target or its owner is destroyed. Completion callbacks run on the
// main thread during TweenSystem::update, after the routines of the frame.
class TweenSystem {
public:
    explicit TweenSystem(World& w);
    ~TweenSystem();

    Ease defaultEase = Ease::OutQuad;

    // ---- transforms (durations in seconds; positions in metres; angles in degrees) ----
    Tween move(Transform& t, const Vec3& worldTo, double duration);
    Tween localMove(Transform& t, const Vec3& localTo, double duration);
    // Local rotation to Euler angles, turning the short way round.
    Tween localRotate(Transform& t, const Vec3& eulerTo, double duration);
    Tween rotate(Transform& t, const Vec3& eulerTo, double duration);
    Tween scale(Transform& t, const Vec3& to, double duration);
    // Shakes the local rotation (degrees) or local position (metres) about its
    // start and returns it there at the end.
    Tween shakeRotation(Transform& t, double duration, float strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true);
    Tween shakePosition(Transform& t, double duration, float strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true);
    // Jumps to the target in `numJumps` arcs of height `power`.
    Tween jump(Transform& t, const Vec3& worldTo, float power, int numJumps, double duration);
    Tween localJump(Transform& t, const Vec3& localTo, float power, int numJumps, double duration);
    // Straight segments through the points (local or world positions), timed by length.
    Tween path(Transform& t, std::vector<Vec3> worldPoints, double duration);
    Tween localPath(Transform& t, std::vector<Vec3> localPoints, double duration);

    // ---- values ----
    // A colour of any target (UI images, materials): reads the start with
    // `get` when the tween starts, writes with `set` every frame.
    Tween color(const Handled& target, std::function<Color()> get, std::function<void(const Color&)> set,
                const Color& to, double duration);
    Tween value(const Handled& target, float from, float to, double duration, std::function<void(float)> set);

    // ---- delayed calls and sequences ----
    Tween delayedCall(const Handled* owner, double seconds, std::function<void()> fn, bool real = false);
    Sequence sequence(const Handled* owner = nullptr);

    // ---- killing ----
    int killById(const std::string& id, bool complete = false);
    int killTarget(const Handled* target, bool complete = false);
    void killAll();
    size_t activeCount() const;

    // Advances every tween: dt and unscaledDt in seconds.
    void update(double dt, double unscaledDt);

private:
    friend class Tween;
    friend class Sequence;
    TweenData* find(uint32_t serial) const;
    Tween make(std::unique_ptr<TweenData> d);
    World& world_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
