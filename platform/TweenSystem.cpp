/*
 * Plays timed changes of transforms, colours and numbers, delayed calls, and sequences that lay
 * such tweens out on one timeline. Each factory call takes a pooled record, and the handle it
 * returns finds that record by slot and serial, so a handle to a finished tween does nothing. Once
 * a frame update() advances each free-standing tween's clock; setTime() turns the clock into
 * progress, capture() reads the start values when the delay is over, and apply() writes the eased
 * value. A sequence drives its members through the same setTime(). Ending a tween only marks its
 * record dead, and compact() returns it to the pool after the pass.
 */
#include "platform/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/RoutineScheduler.h"
#include "platform/SlotTable.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace eng {

namespace {

// The order matters: isTransformKind() takes everything up to kLocalPath as a tween of a
// Transform, so a new transform kind goes before kColor and other kinds after kLocalPath.
enum Kind : int {
    kMove,
    kLocalMove,
    kRotate,
    kLocalRotate,
    kScale,
    kShakeRotation,
    kShakePosition,
    kShakeScale,
    kJump,
    kLocalJump,
    kPath,
    kLocalPath,
    kColor,
    kValue,
    kCall,
    kSequence,
};

// Frame times summed over many frames drift by a few ulps; without the
// tolerance a 1 s tween would end one frame late at 60 fps.
constexpr double kEps = 1e-7;

// Advances the state and returns a scrambled copy of it, so the same starting state gives the same
// run of numbers again. Shakes depend on this to replay their offsets.
uint64_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, and maps them to -1 up to but not including
// 1: 0 gives -1, 2^23 gives 0.
float signedUnit(uint64_t& s) {
    return static_cast<float>(splitmix(s) >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

// Brings a difference of angles into -180 to 180 so that a rotation takes the short way: from 350
// to 10 the difference is -340, which becomes 20.
float shortDelta(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// Does not clamp t, so an ease that leaves 0 to 1, such as InBack, carries the value beyond its
// end points.
Vec3 mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// One entry on a sequence's timeline. Serial 0 marks a callback, which works because alloc() never
// hands out serial 0.
struct SeqItem {
    double at = 0;
    uint32_t slot = 0, serial = 0;  // the tween, unless this is a callback
    std::function<void()> callback;
    bool fired = false;
};

// The state of one tween of any kind. Records are reused, and the serial tells one use from the
// next.
struct TweenData {
    uint32_t serial = 0;  // 0 while the record is in the pool
    uint32_t slot = 0;
    int kind = kCall;
    Ease ease = Ease::Default;
    bool live = false;
    bool started = false;  // start values captured
    bool paused = false;
    bool unscaled = false;
    bool yoyo = false;
    bool inSequence = false;
    bool childDone = false;  // as a sequence member: completion already reported
    // The record's own index in Impl::records; it is set once, when the record is made, and
    // outlives reset().
    int loops = 1;           // -1 forever
    // World frame in which the tween was made; update() adds no time during that frame.
    uint64_t bornFrame = 0;
    double delay = 0, duration = 0, elapsed = 0;
    SlotTable::Id target{}, owner{};
    uint32_t waiter = 0;  // id of the routine awaiting this tween, or 0
    std::string id;
    std::function<void()> onComplete;

    // Values. Rotations keep Euler start angles in `from` and the signed turn in `delta`.
    Vec3 from{0, 0, 0}, to{0, 0, 0}, delta{0, 0, 0};
    Quat qFrom{1, 0, 0, 0};
    Color cFrom, cTo;
    float power = 0;
    // Number of segments in a shake, or of hops in a jump.
    int count = 0;
    std::vector<Vec3> points;
    // lengths[i] is the length of the leg that ends at points[i]; the first leg begins at the
    // captured start position.
    std::vector<float> lengths;
    float totalLength = 0;
    std::function<Color()> getColor;
    std::function<void(const Color&)> setColor;
    std::function<void(float)> setValue;

    // Shake: the offsets are drawn segment by segment from a private seed, so
    // playing is deterministic and never allocates.
    float strength = 0, randomness = 0;
    bool fadeOut = false;
    // `seed` stays fixed for the life of the tween while `rng` is used up by the draws; copying
    // one to the other starts the same shake over.
    uint64_t seed = 0, rng = 0;
    // Segment whose end points are in segFrom and segTo; -1 means that nothing has been drawn yet.
    int segment = -1;
    Vec3 segFrom{0, 0, 0}, segTo{0, 0, 0}, dir{0, 0, 0};

    // Sequence.
    std::vector<SeqItem> items;
    // seqDuration is the length of one pass without the delay. lastStart is where the next join()
    // places its tween.
    double seqDuration = 0, lastStart = 0;
    int cycle = 0;

    // Returns the record to its pooled state. Serial 0 makes old handles fail in find(). Fields
    // left alone here are written by alloc(), the factory, capture() or the first shake segment
    // before they are read, so a new field needs either a line here or such a write.
    void reset() {
        serial = 0;
        live = started = paused = unscaled = yoyo = inSequence = childDone = fadeOut = false;
        ease = Ease::Default;
        loops = 1;
        delay = duration = elapsed = 0;
        target = owner = {};
        waiter = 0;
        id.clear();
        onComplete = nullptr;
        getColor = nullptr;
        setColor = nullptr;
        setValue = nullptr;
        points.clear();
        lengths.clear();
        items.clear();
        seqDuration = lastStart = 0;
        cycle = 0;
        segment = -1;
    }

    // Null once the target is gone. The void pointer goes back through Handled before the
    // downcast, since a base and a derived pointer need not be the same address.
    Transform* transform() const {
        void* p = SlotTable::instance().lookup(target);
        return p ? static_cast<Transform*>(static_cast<Handled*>(p)) : nullptr;
    }
    bool isTransformKind() const { return kind <= kLocalPath; }
    // Time a sequence gives this tween; endless loops count once there.
    double span() const {
        // The delay counts once and the duration once per loop: delay 0.5, duration 2 and 3 loops
        // give 6.5 s.
        int n = loops < 1 ? 1 : loops;
        return delay + (kind == kSequence ? seqDuration : duration) * n;
    }
};

// Records are held by pointer, so a TweenData& stays valid when a callback starts tweens and the
// vectors grow.
struct TweenSystem::Impl {
    std::vector<std::unique_ptr<TweenData>> records{1};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    std::vector<TweenData*> active;  // creation order
    uint32_t nextSerial = 1;
    uint64_t seedCounter = 0x5EED;
    bool updating = false;
    // Set when a record dies, so that compact() can return at once when there is nothing to
    // collect.
    bool dirty = false;
};

// ---- eases -------------------------------------------------------------------

float evaluateEase(Ease e, float t) {
    constexpr float kPi = 3.14159265358979f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::OutExpo:
            // Without the test the curve would stop at 1 - 2^-10, about 0.999, and never quite
            // arrive. InExpo has the mirrored test at 0.
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            // Dips below 0 before it rises: t = 0.5 gives about -0.088. Code that turns the result
            // into an index or a distance has to clamp it.
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InExpo:
            return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::InQuart:
            return t * t * t * t;
    }
    return t;
}

// ---- handles -----------------------------------------------------------------

TweenData* Tween::data() const {
    // An empty handle, a reused record and a tween that has ended but is not yet collected all
    // give null here, which is what turns the setters below into no-ops.
    if (!sys_) return nullptr;
    TweenData* d = sys_->find(slot_, serial_);
    return d && d->live ? d : nullptr;
}

Tween& Tween::setEase(Ease e) {
    if (TweenData* d = data()) d->ease = e;
    return *this;
}
Tween& Tween::setDelay(double seconds) {
    if (TweenData* d = data()) d->delay = std::max(0.0, seconds);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    if (TweenData* d = data()) d->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::setId(std::string id) {
    if (TweenData* d = data()) d->id = std::move(id);
    return *this;
}
Tween& Tween::setUnscaled(bool unscaled) {
    if (TweenData* d = data()) d->unscaled = unscaled;
    return *this;
}
Tween& Tween::setLoops(int loops, bool yoyo) {
    if (TweenData* d = data()) {
        // Any negative count means forever and 0 is raised to 1, so `loops` is either -1 or at
        // least 1.
        d->loops = loops < 0 ? -1 : std::max(1, loops);
        d->yoyo = yoyo;
    }
    return *this;
}
Tween& Tween::setOwner(const Handled* owner) {
    // An empty id means no owner, and alive() then skips the owner check. With an owner set, the
    // tween dies when either its target or its owner does.
    if (TweenData* d = data()) d->owner = owner ? owner->handleId() : SlotTable::Id{};
    return *this;
}
Tween& Tween::pause() {
    if (TweenData* d = data()) d->paused = true;
    return *this;
}
Tween& Tween::play() {
    if (TweenData* d = data()) d->paused = false;
    return *this;
}
void Tween::kill(bool complete) {
    if (TweenData* d = data()) sys_->killOne(*d, complete);
}
bool Tween::isActive() const {
    return data() != nullptr;
}

// Returning false lets the coroutine carry on at once instead of suspending, which is the outcome
// for a tween that has already ended or was killed.
bool TweenAwaiter::await_suspend(std::coroutine_handle<> h) const noexcept {
    RoutineEntry* e = Routine::current;
    ENG_ASSERT(e && RoutineScheduler::active, "a tween awaited outside a started routine");
    TweenData* d = tween.data();
    // A sequence's part that has played out stays live until the sequence
    // ends, but it has completed: nothing is left to wait for.
    if (!e || !d || d->childDone) return false;
    ENG_ASSERT(d->waiter == 0, "a tween awaited by two routines");
    if (d->waiter != 0) return false;
    // From here the tween decides the routine's fate: completion resumes it, while a kill or a
    // lost target stops it.
    d->waiter = e->id;
    e->leaf = h;
    e->wait = WaitKind::Tween;
    e->startFrame = RoutineScheduler::active->frame();
    return true;
}

// ---- sequences -----------------------------------------------------------------

namespace {
// A tween can belong to one sequence, and a sequence cannot hold itself.
TweenData* adoptable(TweenData* seq, TweenData* child) {
    if (!seq || !child || child == seq || child->inSequence) return nullptr;
    // A member has to have an end for the sequence to have a length, so an endless tween is cut to
    // a single pass, in line with span().
    if (child->loops < 0) child->loops = 1;
    return child;
}
}  // namespace

// Places the tween at the current end. For example, append A (1 s), append B (2 s), join C (3 s):
// B and C both start at 1, and the length becomes max(3, 1 + 3) = 4, where the next append goes.
Sequence& Sequence::append(Tween t) {
    TweenData* s = data();
    TweenData* c = adoptable(s, t.data());
    if (!c) return *this;
    // From now on update() passes the tween over and only the sequence moves it, so its own paused
    // and unscaled flags no longer count.
    c->inSequence = true;
    s->lastStart = s->seqDuration;
    s->items.push_back({s->seqDuration, c->slot, c->serial, nullptr, false});
    // The span is read now; a delay or loop count set on the member afterwards does not move the
    // later items.
    s->seqDuration += c->span();
    return *this;
}

Sequence& Sequence::join(Tween t) {
    TweenData* s = data();
    TweenData* c = adoptable(s, t.data());
    if (!c) return *this;
    c->inSequence = true;
    s->items.push_back({s->lastStart, c->slot, c->serial, nullptr, false});
    s->seqDuration = std::max(s->seqDuration, s->lastStart + c->span());
    return *this;
}

Sequence& Sequence::insert(double atSeconds, Tween t) {
    TweenData* s = data();
    TweenData* c = adoptable(s, t.data());
    if (!c) return *this;
    atSeconds = std::max(0.0, atSeconds);
    c->inSequence = true;
    // A join() after this starts alongside the inserted tween, not alongside the last appended
    // one.
    s->lastStart = atSeconds;
    s->items.push_back({atSeconds, c->slot, c->serial, nullptr, false});
    s->seqDuration = std::max(s->seqDuration, atSeconds + c->span());
    return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
    if (TweenData* s = data()) {
        // A join() after an interval starts together with the interval, not after it.
        s->lastStart = s->seqDuration;
        s->seqDuration += std::max(0.0, seconds);
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (TweenData* s = data()) {
        // The callback takes no time, so the length stays the same and a following append() or
        // join() starts at the same moment.
        s->lastStart = s->seqDuration;
        s->items.push_back({s->seqDuration, 0, 0, std::move(fn), false});
    }
    return *this;
}

Sequence& Sequence::insertCallback(double atSeconds, std::function<void()> fn) {
    if (TweenData* s = data()) {
        atSeconds = std::max(0.0, atSeconds);
        // Leaves lastStart alone, unlike insert(), so a join() still lines up with the tween
        // placed before.
        s->items.push_back({atSeconds, 0, 0, std::move(fn), false});
        s->seqDuration = std::max(s->seqDuration, atSeconds);
    }
    return *this;
}

// ---- the system ----------------------------------------------------------------

TweenSystem::TweenSystem(World& w) : world_(w), impl_(std::make_unique<Impl>()) {
    impl_->active.reserve(256);
    impl_->freeSlots.reserve(256);
    impl_->records.reserve(256);
}

TweenSystem::~TweenSystem() = default;

TweenData* TweenSystem::find(uint32_t slot, uint32_t serial) const {
    // Slot 0 holds no record, and pooled records carry serial 0, so either value would otherwise
    // reach something that is not a tween.
    if (slot == 0 || serial == 0 || slot >= impl_->records.size()) return nullptr;
    TweenData* d = impl_->records[slot].get();
    return d->serial == serial ? d : nullptr;
}

// Hands out a live record already listed in `active`. The caller fills in the values for its kind;
// start values wait for capture().
TweenData& TweenSystem::alloc(int kind, const Handled* target, double duration) {
    Impl& m = *impl_;
    TweenData* d;
    if (!m.freeSlots.empty()) {
        d = m.records[m.freeSlots.back()].get();
        m.freeSlots.pop_back();
    } else {
        m.records.push_back(std::make_unique<TweenData>());
        d = m.records.back().get();
        d->slot = static_cast<uint32_t>(m.records.size() - 1);
    }
    d->serial = m.nextSerial++;
    // When the counter wraps it skips 0, which stands for a pooled record and for a callback item.
    if (m.nextSerial == 0) m.nextSerial = 1;
    d->kind = kind;
    d->live = true;
    d->duration = std::max(0.0, duration);
    d->target = target ? target->handleId() : SlotTable::Id{};
    d->bornFrame = world_.frameCount();
    m.active.push_back(d);
    return *d;
}

Tween TweenSystem::handleOf(const TweenData& d) {
    Tween t;
    t.sys_ = this;
    t.serial_ = d.serial;
    t.slot_ = d.slot;
    return t;
}

// Index 0 means that no object was given, so such a tween is not tied to any lifetime.
bool TweenSystem::alive(const TweenData& d) const {
    const SlotTable& slots = SlotTable::instance();
    if (d.target.index != 0 && !slots.lookup(d.target)) return false;
    if (d.owner.index != 0 && !slots.lookup(d.owner)) return false;
    return true;
}

Tween TweenSystem::transformTween(int kind, Transform& t, const Vec3& to, double duration) {
    TweenData& d = alloc(kind, &t, duration);
    d.to = to;
    return handleOf(d);
}

Tween TweenSystem::move(Transform& t, const Vec3& worldTo, double duration) {
    return transformTween(kMove, t, worldTo, duration);
}
Tween TweenSystem::localMove(Transform& t, const Vec3& localTo, double duration) {
    return transformTween(kLocalMove, t, localTo, duration);
}
Tween TweenSystem::localRotate(Transform& t, const Vec3& eulerTo, double duration) {
    return transformTween(kLocalRotate, t, eulerTo, duration);
}
Tween TweenSystem::rotate(Transform& t, const Vec3& eulerTo, double duration) {
    return transformTween(kRotate, t, eulerTo, duration);
}
Tween TweenSystem::scale(Transform& t, const Vec3& to, double duration) {
    return transformTween(kScale, t, to, duration);
}

// Stores only the parameters and a seed; apply() draws the offsets as the segments are reached.
Tween TweenSystem::shake(int kind, Transform& t, double duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    TweenData& d = alloc(kind, &t, duration);
    d.strength = strength;
    // vibrato is segments per second: 10 over 0.5 s gives 5. At least two are needed, because the
    // last one returns to rest and the fade divides by n - 1.
    d.count = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * duration)));
    d.randomness = std::clamp(randomness, 0.0f, 180.0f);
    d.fadeOut = fadeOut;
    // Each shake takes the next number from one counter, so shakes created in the same order get
    // the same seeds.
    d.seed = splitmix(impl_->seedCounter);
    return handleOf(d);
}

Tween TweenSystem::shakeRotation(Transform& t, double duration, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return shake(kShakeRotation, t, duration, strength, vibrato, randomness, fadeOut);
}
Tween TweenSystem::shakePosition(Transform& t, double duration, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return shake(kShakePosition, t, duration, strength, vibrato, randomness, fadeOut);
}
Tween TweenSystem::shakeScale(Transform& t, double duration, float strength, int vibrato, float randomness,
                              bool fadeOut) {
    return shake(kShakeScale, t, duration, strength, vibrato, randomness, fadeOut);
}

Tween TweenSystem::jump(Transform& t, const Vec3& worldTo, float power, int numJumps, double duration) {
    TweenData& d = alloc(kJump, &t, duration);
    d.to = worldTo;
    d.power = power;
    d.count = std::max(1, numJumps);
    return handleOf(d);
}
Tween TweenSystem::localJump(Transform& t, const Vec3& localTo, float power, int numJumps, double duration) {
    TweenData& d = alloc(kLocalJump, &t, duration);
    d.to = localTo;
    d.power = power;
    d.count = std::max(1, numJumps);
    return handleOf(d);
}

Tween TweenSystem::path(Transform& t, std::vector<Vec3> worldPoints, double duration) {
    TweenData& d = alloc(kPath, &t, duration);
    d.points = std::move(worldPoints);
    d.lengths.reserve(d.points.size());  // filled when the tween starts, without allocating then
    return handleOf(d);
}
Tween TweenSystem::localPath(Transform& t, std::vector<Vec3> localPoints, double duration) {
    TweenData& d = alloc(kLocalPath, &t, duration);
    d.points = std::move(localPoints);
    d.lengths.reserve(d.points.size());
    return handleOf(d);
}

Tween TweenSystem::color(const Handled& target, std::function<Color()> get, std::function<void(const Color&)> set,
                         const Color& to, double duration) {
    TweenData& d = alloc(kColor, &target, duration);
    // Called by capture(), so the start colour is the one found when the delay is over, not the
    // one at creation.
    d.getColor = std::move(get);
    d.setColor = std::move(set);
    d.cTo = to;
    return handleOf(d);
}

Tween TweenSystem::value(const Handled& target, float from, float to, double duration, std::function<void(float)> set) {
    TweenData& d = alloc(kValue, &target, duration);
    d.from.x = from;
    d.to.x = to;
    d.setValue = std::move(set);
    return handleOf(d);
}

// An empty tween whose duration is the wait. The function sits in onComplete, so setting
// onComplete() on the returned handle replaces it. The owner is stored as the target, which is
// where killDelayedCalls() looks.
Tween TweenSystem::delayedCall(const Handled* owner, double seconds, std::function<void()> fn, bool real) {
    TweenData& d = alloc(kCall, owner, seconds);
    d.onComplete = std::move(fn);
    d.unscaled = real;
    d.ease = Ease::Linear;
    return handleOf(d);
}

Sequence TweenSystem::sequence(const Handled* owner) {
    // The duration of 0 is not used for timing; the length grows in seqDuration as items are
    // added.
    TweenData& d = alloc(kSequence, owner, 0);
    Sequence s;
    s.sys_ = this;
    s.serial_ = d.serial;
    s.slot_ = d.slot;
    return s;
}

// ---- playing -----------------------------------------------------------------

void TweenSystem::capture(TweenData& d) {
    d.started = true;
    Transform* tr = d.isTransformKind() ? d.transform() : nullptr;
    switch (d.kind) {
        case kMove:
        case kJump:
        case kPath:
            d.from = tr->position();
            break;
        case kLocalMove:
        case kLocalJump:
        case kLocalPath:
            d.from = tr->localPosition();
            break;
        case kRotate:
        case kLocalRotate: {
            d.from = d.kind == kRotate ? tr->eulerAngles() : tr->localEulerAngles();
            // Each axis turns the short way on its own: from 350 to 10 the delta is 20, so the
            // angle runs up to 370, the same heading as 10.
            d.delta = {shortDelta(d.to.x - d.from.x), shortDelta(d.to.y - d.from.y), shortDelta(d.to.z - d.from.z)};
            break;
        }
        case kScale:
            d.from = tr->localScale();
            break;
        case kShakeRotation:
            d.qFrom = tr->localRotation();
            break;
        case kShakePosition:
            d.from = tr->localPosition();
            break;
        case kShakeScale:
            d.from = tr->localScale();
            break;
        case kColor:
            d.cFrom = d.getColor ? d.getColor() : Color{};
            break;
        default:
            break;
    }
    if (d.kind == kPath || d.kind == kLocalPath) {
        d.lengths.clear();
        d.totalLength = 0;
        Vec3 prev = d.from;
        for (const Vec3& p : d.points) {
            float len = glm::length(p - prev);
            d.lengths.push_back(len);
            d.totalLength += len;
            prev = p;
        }
    }
}

void TweenSystem::apply(TweenData& d, float p) {
    // Default is looked up at each call, so changing defaultEase also affects tweens already
    // playing.
    const float e = evaluateEase(d.ease == Ease::Default ? defaultEase : d.ease, p);
    Transform* tr = d.isTransformKind() ? d.transform() : nullptr;
    if (d.isTransformKind() && !tr) return;
    switch (d.kind) {
        case kMove:
            tr->setPosition(mix(d.from, d.to, e));
            break;
        case kLocalMove:
            tr->setLocalPosition(mix(d.from, d.to, e));
            break;
        case kRotate:
            // Ends on the requested angles themselves rather than on from + delta, which may be a
            // full turn away and carries rounding.
            tr->setEulerAngles(p >= 1 ? d.to : d.from + d.delta * e);
            break;
        case kLocalRotate:
            tr->setLocalEulerAngles(p >= 1 ? d.to : d.from + d.delta * e);
            break;
        case kScale:
            tr->setLocalScale(mix(d.from, d.to, e));
            break;
        case kShakeRotation:
        case kShakePosition:
        case kShakeScale: {
            const int n = d.count;
            const float q = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
            // At the very end q equals n, which would name a segment past the last one.
            const int seg = std::min(static_cast<int>(q), n - 1);
            if (seg < d.segment) {  // played backwards: draw the same offsets again
                d.segment = -1;
            }
            // Starts the chain of draws from the seed: the first segment leaves from zero offset
            // in a random direction. The small added vector keeps a draw of three zeros from being
            // normalised.
            if (d.segment < 0) {
                d.rng = d.seed;
                d.segTo = {0, 0, 0};
                d.dir = glm::normalize(Vec3(signedUnit(d.rng), signedUnit(d.rng), signedUnit(d.rng)) + Vec3(1e-3f));
            }
            // Segments are drawn one by one even when a long frame skips several, since each
            // direction comes from the one before and each draw moves `rng` on.
            while (d.segment < seg) {
                ++d.segment;
                d.segFrom = d.segTo;
                const int k = d.segment;
                if (k > 0) {
                    // Roughly opposite the last offset, turned by up to `randomness` degrees.
                    Vec3 r(signedUnit(d.rng), signedUnit(d.rng), signedUnit(d.rng));
                    // Removes the part of r along the old direction, leaving an axis at right
                    // angles to turn towards.
                    Vec3 perp = r - d.dir * glm::dot(r, d.dir);
                    perp = glm::length(perp) > 1e-4f ? glm::normalize(perp) : Vec3(-d.dir.y, d.dir.x, 0);
                    const float a = glm::radians(d.randomness * signedUnit(d.rng));
                    d.dir = glm::normalize(-d.dir * std::cos(a) + perp * std::sin(a));
                }
                float amp = d.strength;
                // The last segment heads for zero, so the shake ends on the captured value. With
                // fadeOut and n = 5 the amplitudes are 1, 0.75, 0.5, 0.25 and 0 times the
                // strength.
                if (k == n - 1)
                    amp = 0;
                else if (d.fadeOut)
                    amp *= static_cast<float>(n - 1 - k) / static_cast<float>(n - 1);
                d.segTo = d.dir * amp;
            }
            const Vec3 off = mix(d.segFrom, d.segTo, std::clamp(q - static_cast<float>(seg), 0.0f, 1.0f));
            if (d.kind == kShakeRotation)
                tr->setLocalRotation(d.qFrom * eulerToQuat(off));
            else if (d.kind == kShakePosition)
                tr->setLocalPosition(d.from + off);
            else
                tr->setLocalScale(d.from + off);
            break;
        }
        case kJump:
        case kLocalJump: {
            Vec3 pos = mix(d.from, d.to, e);
            const float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(d.count);
            const float frac = f - std::floor(f);
            // 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in the middle, so `power` is
            // the peak height. With 2 jumps, e = 0.25 gives f = 0.5, the top of the first hop.
            if (f < static_cast<float>(d.count)) pos.y += d.power * 4 * frac * (1 - frac);
            if (d.kind == kJump)
                tr->setPosition(pos);
            else
                tr->setLocalPosition(pos);
            break;
        }
        case kPath:
        case kLocalPath: {
            // The fallback when no leg is picked below: the last point if rounding leaves some
            // distance over, or the start if there are no points.
            Vec3 pos = d.points.empty() ? d.from : d.points.back();
            // Walks by distance, so speed does not depend on how the points are spaced. From 0
            // through 2 and 6 on one axis, e = 0.5 gives s = 3: the first leg uses 2, and the
            // remaining 1 of 4 lands at 3.
            float s = std::clamp(e, 0.0f, 1.0f) * d.totalLength;
            Vec3 prev = d.from;
            for (size_t i = 0; i < d.points.size(); ++i) {
                const float len = d.lengths[i];
                // A leg of zero length, from a repeated point, is passed over to avoid dividing by
                // it.
                if (s <= len && len > 0) {
                    pos = mix(prev, d.points[i], s / len);
                    break;
                }
                s -= len;
                prev = d.points[i];
            }
            if (d.kind == kPath)
                tr->setPosition(pos);
            else
                tr->setLocalPosition(pos);
            break;
        }
        case kColor:
            if (d.setColor) d.setColor(lerp(d.cFrom, d.cTo, e));
            break;
        case kValue:
            if (d.setValue) d.setValue(d.from.x + (d.to.x - d.from.x) * e);
            break;
        default:
            break;
    }
}

// Puts a plain tween at `t` seconds of its own time (delay included). True
// once it has reached its end.
bool TweenSystem::setTime(TweenData& d, double t) {
    if (d.kind == kSequence) return setSequenceTime(d, t);
    // Checked on every call, because the target can vanish between frames. The tween then dies
    // without its completion callback.
    if (!alive(d)) {
        markDead(d);
        return false;
    }
    if (t + kEps < d.delay) return false;
    if (!d.started) capture(d);
    const double local = std::max(0.0, t - d.delay);
    // An even number of back-and-forth passes finishes where it began, so the final progress is 0
    // instead of 1.
    const bool evenYoyo = d.yoyo && d.loops > 0 && d.loops % 2 == 0;
    // A zero duration ends here even when looping forever, which also keeps it out of the
    // divisions below.
    if (d.duration <= 0 || (d.loops > 0 && local + kEps >= d.duration * d.loops)) {
        apply(d, evenYoyo ? 0.0f : 1.0f);
        return true;
    }
    // With duration 2 and local 2.5, cycles is 1 and frac 0.25; under yoyo the odd pass runs
    // backwards, giving 0.75.
    const double cycles = std::floor(local / d.duration);
    double frac = (local - cycles * d.duration) / d.duration;
    if (d.yoyo && static_cast<int64_t>(cycles) % 2 == 1) frac = 1 - frac;
    apply(d, static_cast<float>(frac));
    return false;
}

void TweenSystem::startSequence(TweenData& s) {
    s.started = true;
    s.cycle = 0;
    // Items may have been inserted out of order, but they run in list order. A stable sort keeps
    // those at the same time in the order they were added.
    std::stable_sort(s.items.begin(), s.items.end(), [](const SeqItem& a, const SeqItem& b) { return a.at < b.at; });
}

// Drives a sequence's members to `ct` seconds of one pass. Callbacks fire and
// members report completion only while playing forwards.
void TweenSystem::runSequenceTo(TweenData& s, double ct, bool forward) {
    // The size is read afresh because a callback may add items, and `live` because one may kill
    // the sequence.
    for (size_t i = 0; i < s.items.size() && s.live; ++i) {
        SeqItem& it = s.items[i];
        if (it.serial == 0) {
            if (forward && !it.fired && ct + kEps >= it.at) {
                it.fired = true;
                // Moved out before the call, since growing the item list would move the function
                // while it runs. It is put back afterwards, through the index as `it` may no
                // longer be valid, so that the next loop can fire it again.
                std::function<void()> fn = std::move(it.callback);
                it.callback = nullptr;
                if (fn) fn();
                // The callback may have grown the item list.
                if (!s.items[i].callback) s.items[i].callback = std::move(fn);
            }
            continue;
        }
        TweenData* c = find(it.slot, it.serial);
        if (!c || !c->live) continue;
        // A completed member is not written again during this pass, which leaves its target free
        // for a later member.
        if (forward && c->childDone) continue;
        const double childT = ct - it.at;
        // A member not yet reached is left untouched so that it captures its start only when its
        // turn comes. One that has already started is held at its time 0 instead.
        if (childT + kEps < 0 && !c->started) continue;
        const bool done = setTime(*c, std::max(0.0, childT));
        if (done && forward && c->live && !c->childDone) {
            // The member stays live after completing, because further passes and backward play
            // still have to move it.
            c->childDone = true;
            std::function<void()> fn = std::move(c->onComplete);
            c->onComplete = nullptr;
            if (fn) fn();
            // Restores the callback for later passes unless it set a new one itself. Serial 0
            // would mean that the record has gone back to the pool.
            if (c->serial != 0 && !c->onComplete) c->onComplete = std::move(fn);
            if (c->serial != 0) resumeWaiter(*c);
        }
    }
}

bool TweenSystem::setSequenceTime(TweenData& s, double t) {
    if (!alive(s)) {
        markDead(s);
        return false;
    }
    if (t + kEps < s.delay) return false;
    if (!s.started) startSequence(s);
    const double local = std::max(0.0, t - s.delay);
    const double dur = s.seqDuration;
    // A sequence with no length runs its items once and ends whatever its loop count, as there is
    // nothing to divide by.
    if (dur <= 0) {
        runSequenceTo(s, 0, true);
        return s.live;
    }
    const bool finished = s.loops > 0 && local + kEps >= dur * s.loops;
    // The tolerance makes a pass that falls a few ulps short count as over. A finished sequence
    // stays on its last pass rather than opening another.
    int cycle = finished ? s.loops - 1 : static_cast<int>(std::floor((local + kEps) / dur));
    // Whole passes skipped by a long frame still run to their ends in order.
    while (s.cycle < cycle && s.live) {
        const bool fwd = !(s.yoyo && s.cycle % 2 == 1);
        // With a length of 1 and local time jumping from 0 to 3.2, passes 0, 1 and 2 are run to
        // their ends here and pass 3 is then placed at 0.2.
        runSequenceTo(s, fwd ? dur : 0, fwd);
        ++s.cycle;
        for (SeqItem& it : s.items) {
            // Clears the marks of the pass just ended so that callbacks and member completions can
            // happen again in the next.
            it.fired = false;
            if (TweenData* c = find(it.slot, it.serial)) c->childDone = false;
        }
    }
    if (!s.live) return false;
    // The tolerance above can choose a pass that starts just after `local`, hence the floor at 0.
    double ct = finished ? dur : std::max(0.0, local - cycle * dur);
    const bool fwd = !(s.yoyo && cycle % 2 == 1);
    // Backward passes mirror the time: 0.5 s into a pass of 2 s puts the members at 1.5.
    if (!fwd) ct = dur - ct;
    runSequenceTo(s, ct, fwd);
    return finished && s.live;
}

void TweenSystem::markDead(TweenData& d) {
    // Makes a repeated kill harmless, including one that comes back from stopping the routine
    // below, as `live` is cleared first.
    if (!d.live) return;
    d.live = false;
    impl_->dirty = true;
    // Killed, or its target or owner is gone: the awaiting routine must not
    // run the steps that followed the tween.
    if (d.waiter != 0) world_.routines().stop({std::exchange(d.waiter, 0u)});
    // Members cannot play on without their sequence, so they die with it; none of their completion
    // callbacks run.
    if (d.kind == kSequence)
        for (SeqItem& it : d.items)
            if (TweenData* c = find(it.slot, it.serial)) markDead(*c);
}

// The tween is dead before its callback runs, so the callback sees an inactive handle and killing
// it again does nothing. The routine resumes last, after the callback's effects.
void TweenSystem::finish(TweenData& d) {
    const uint32_t waiter = std::exchange(d.waiter, 0u);  // it completed: resume, not stop
    markDead(d);
    std::function<void()> fn = std::move(d.onComplete);
    d.onComplete = nullptr;
    if (fn) fn();
    // The callback may have stopped the routine; then nothing is resumed.
    if (waiter != 0) world_.routines().resumeFromTween({waiter});
}

// For a member that has completed but stays live. The id is cleared before resuming, so the later
// end of the sequence does not stop a routine that has moved on.
void TweenSystem::resumeWaiter(TweenData& d) {
    if (d.waiter != 0) world_.routines().resumeFromTween({std::exchange(d.waiter, 0u)});
}

void TweenSystem::killOne(TweenData& d, bool complete) {
    if (!d.live) return;
    // With the target or owner gone there is nothing to bring to an end, so this becomes a plain
    // kill without callbacks.
    if (complete && !alive(d)) complete = false;
    if (complete) {
        if (d.kind == kSequence) {
            if (!d.started) startSequence(d);
            // Completing a sequence plays the current pass forwards to its end, firing the
            // callbacks and completions still due; remaining loops are not played.
            runSequenceTo(d, d.seqDuration, true);
            if (!d.live) return;  // a member's callback killed the sequence
        } else if (d.kind != kCall) {
            if (!d.started) capture(d);
            // The same end value as in setTime(): an even yoyo count goes back to the start.
            apply(d, d.yoyo && d.loops > 0 && d.loops % 2 == 0 ? 0.0f : 1.0f);
        }
        finish(d);
    } else {
        markDead(d);
    }
}

void TweenSystem::update(double dt, double unscaledDt) {
    Impl& m = *impl_;
    ENG_ASSERT(!m.updating, "tween update re-entered");
    m.updating = true;
    const uint64_t frame = world_.frameCount();
    // Tweens started by callbacks during this pass begin next frame.
    const size_t n = m.active.size();
    for (size_t i = 0; i < n; ++i) {
        // Refers to the record and not to the vector's element, so it survives `active` growing
        // during a callback.
        TweenData& d = *m.active[i];
        if (!d.live || d.inSequence || d.paused) continue;
        // A tween made earlier this frame counts from now, so that it ends
        // exactly `duration` later like a routine's wait would.
        if (d.bornFrame != frame) d.elapsed += d.unscaled ? unscaledDt : dt;
        // A callback run inside setTime() may have killed this tween, in which case it must not be
        // finished as well.
        if (setTime(d, d.elapsed) && d.live) finish(d);
    }
    m.updating = false;
    // Has to come after `updating` is cleared, since compact() refuses to run during a pass.
    compact();
}

// Only at the end of the tween pass: until then a killed record may still be
// running the callback that killed it, wherever the kill came from.
void TweenSystem::compact() {
    Impl& m = *impl_;
    if (!m.dirty || m.updating) return;
    m.dirty = false;
    size_t out = 0;
    // Closes the gaps in place and keeps creation order, on which update() and rewindTarget()
    // rely.
    for (size_t i = 0; i < m.active.size(); ++i) {
        TweenData* d = m.active[i];
        if (d->live) {
            m.active[out++] = d;
        } else {
            d->reset();
            m.freeSlots.push_back(d->slot);
        }
    }
    m.active.resize(out);
}

// ---- killing -----------------------------------------------------------------

int TweenSystem::killById(const std::string& id, bool complete) {
    // Tweens that were never named have an empty id, so without this test they would all match.
    if (id.empty()) return 0;
    int n = 0;
    // Index loop: completion callbacks may start new tweens.
    for (size_t i = 0; i < impl_->active.size(); ++i) {
        TweenData& d = *impl_->active[i];
        if (d.live && d.id == id) {
            ++n;
            killOne(d, complete);
        }
    }
    return n;
}

int TweenSystem::killTarget(const Handled* target, bool complete) {
    if (!target) return 0;
    const SlotTable::Id h = target->handleId();
    int n = 0;
    for (size_t i = 0; i < impl_->active.size(); ++i) {
        TweenData& d = *impl_->active[i];
        // Matches the owner as well as the target. Members already taken down by their sequence
        // are no longer live and are not counted.
        if (d.live && (d.target == h || d.owner == h)) {
            ++n;
            killOne(d, complete);
        }
    }
    return n;
}

// Puts the target's started tweens back to their start values and kills them without completion
// callbacks. If A started at 0 and B later at 3, undoing B gives 3 and then A gives 0. Tweens that
// merely have this object as owner are left alone.
int TweenSystem::rewindTarget(const Handled* target) {
    if (!target) return 0;
    const SlotTable::Id h = target->handleId();
    int n = 0;
    // Newest first, so that stacked tweens unwind to the oldest start value.
    for (size_t i = impl_->active.size(); i-- > 0;) {
        TweenData& d = *impl_->active[i];
        if (!d.live || d.target != h) continue;
        ++n;
        // Every ease starts at 0, so progress 0 is the start value exactly.
        if (d.started && d.kind != kSequence && alive(d)) apply(d, 0.0f);
        markDead(d);
    }
    return n;
}

// Cancels waiting calls without running them and returns how many there were; other tweens of the
// same owner play on.
int TweenSystem::killDelayedCalls(const Handled* owner) {
    if (!owner) return 0;
    const SlotTable::Id h = owner->handleId();
    int n = 0;
    for (TweenData* d : impl_->active)
        if (d->live && d->kind == kCall && d->target == h) {
            ++n;
            markDead(*d);
        }
    return n;
}

void TweenSystem::killAll() {
    // Runs no completion callbacks; the records are collected at the end of the next update().
    for (TweenData* d : impl_->active) markDead(*d);
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    // Dead records stay listed until compact(), so the size of `active` would count too many. Live
    // members of sequences are included.
    for (TweenData* d : impl_->active) n += d->live ? 1 : 0;
    return n;
}

}  // namespace eng
