#pragma once
#include <coroutine>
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
enum class Ease : int32_t {
    Default = -1,
    Linear = 0,
    InQuad,
    OutQuad,
    OutExpo,
    InBack,
    InOutSine,
    InOutQuad,
    InExpo,
    InQuart
};
// Progress t in [0,1] to eased progress (0 at 0, 1 at 1; in-back dips below 0).
float evaluateEase(Ease e, float t);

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
    // A paused tween keeps its place until played again.
    Tween& pause();
    Tween& play();
    // Ends the tween; with `complete` it jumps to the end and runs its callback.
    void kill(bool complete = false);
    bool isActive() const;
    uint32_t id() const { return serial_; }
    explicit operator bool() const { return isActive(); }

private:
    friend class TweenSystem;
    friend class Sequence;
    friend struct TweenAwaiter;
    TweenData* data() const;
    TweenSystem* sys_ = nullptr;
    uint32_t serial_ = 0;
    uint32_t slot_ = 0;
};

// Tweens played one after another (append) or together (join), with gaps and
// callbacks. A tween added to a sequence is driven by it, not on its own; its
// own delay counts as part of its place in the sequence. A sequence plays by
// itself from the frame it is made in, like any tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& append(Tween t);
    Sequence& join(Tween t);
    Sequence& insert(double atSeconds, Tween t);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(double atSeconds, std::function<void()> fn);

private:
    friend class TweenSystem;
};

// `co_await tween` inside a routine: the routine goes on when the tween
// completes (after its completion callback, in the tween pass of that frame).
// If the tween is killed, or dies with its target or owner, the routine is
// stopped there and the steps after the await never run. A tween that has
// already ended (or a handle to none) does not wait. One routine at a time may
// await a tween; a tween inside a sequence completes when its part ends.
struct TweenAwaiter {
    Tween tween;
    bool await_ready() const noexcept { return !tween.isActive(); }
    bool await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};
inline TweenAwaiter operator co_await(const Tween& t) noexcept { return {t}; }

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
    Tween shakeScale(Transform& t, double duration, float strength, int vibrato = 10, float randomness = 90,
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
    // Matches tweens whose target or owner is `target` (delayed calls included).
    int killTarget(const Handled* target, bool complete = false);
    // Puts every started tween on `target` back to its start value and ends
    // it without its callback; tweens still in their delay just end.
    int rewindTarget(const Handled* target);
    // Only the delayed calls bound to `owner`.
    int killDelayedCalls(const Handled* owner);
    void killAll();
    // Live tweens, counting a sequence and each tween in it.
    size_t activeCount() const;

    // Advances every tween: dt and unscaledDt in seconds.
    void update(double dt, double unscaledDt);

private:
    friend class Tween;
    friend class Sequence;
    friend struct TweenAwaiter;
    TweenData* find(uint32_t slot, uint32_t serial) const;
    TweenData& alloc(int kind, const Handled* target, double duration);
    Tween handleOf(const TweenData& d);
    Tween transformTween(int kind, Transform& t, const Vec3& to, double duration);
    Tween shake(int kind, Transform& t, double duration, float strength, int vibrato, float randomness, bool fadeOut);
    bool alive(const TweenData& d) const;
    void capture(TweenData& d);
    void apply(TweenData& d, float p);
    bool setTime(TweenData& d, double t);
    bool setSequenceTime(TweenData& s, double t);
    void runSequenceTo(TweenData& s, double ct, bool forward);
    void startSequence(TweenData& s);
    void finish(TweenData& d);
    void resumeWaiter(TweenData& d);
    void killOne(TweenData& d, bool complete);
    void markDead(TweenData& d);
    void compact();
    World& world_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
