/*
 * Runs coroutines as timed routines: start() takes over the frame and runs it up to its first
 * wait, and update() resumes it once that wait is over. Awaiters find the running entry through
 * Routine::current and the clock through RoutineScheduler::active, both set by resume() around
 * each step. In an entry, leaf is the coroutine to continue and root is the frame to destroy. Call
 * setClock() before update(), since waits are measured against the values it stores.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/Assert.h"
#include "platform/Component.h"

namespace eng {

RoutineEntry* Routine::current = nullptr;
RoutineScheduler* RoutineScheduler::active = nullptr;

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine passes control straight back to its parent inside the same resume() call,
    // so the parent loses no frame. A root has no continuation; the no-op handle returns to
    // resume(), which then sees done().
    if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    auto& p = handle_.promise();
    // Kept so that FinalAwaiter can point the root entry's leaf back at the parent when this child
    // ends.
    p.entry = current;
    p.continuation = parent;
    if (current) {
        current->leaf = handle_;
        current->wait = WaitKind::Nested;
    }
    return handle_;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    RoutineEntry* e = Routine::current;
    ENG_ASSERT(e && RoutineScheduler::active, "a wait outside a started routine");
    e->leaf = h;
    e->wait = real ? WaitKind::RealTime : WaitKind::GameTime;
    e->wakeAt = (real ? RoutineScheduler::active->realTime() : RoutineScheduler::active->gameTime()) + seconds;
    // Because update() wants a later frame than this one, even a wait of 0 seconds yields once.
    // waitSeconds(1) begun at game time 5 wakes at 6.
    e->startFrame = RoutineScheduler::active->frame();
}

void WaitNextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    RoutineEntry* e = Routine::current;
    ENG_ASSERT(e && RoutineScheduler::active, "a wait outside a started routine");
    e->leaf = h;
    e->wait = WaitKind::NextFrame;
    e->startFrame = RoutineScheduler::active->frame();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (!e->dead && e->root) e->root.destroy();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::unique_ptr<RoutineEntry> e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
        *e = RoutineEntry{};
    } else {
        e = std::make_unique<RoutineEntry>();
    }
    e->root = h;
    e->leaf = h;
    e->owner = owner;
    e->id = nextId_++;
    // Id 0 means no routine, so the counter skips it on wrapping.
    if (nextId_ == 0) nextId_ = 1;
    e->startFrame = frame_;
    h.promise().entry = e.get();
    RoutineEntry* raw = e.get();
    // Listed before its first run, because the routine may stop itself or start others right away.
    // That can reallocate the vector, but raw still points at the same heap entry.
    entries_.push_back(std::move(e));
    if (owner) ++owner->routineCount_;
    resume(*raw);
    return {raw->dead ? 0 : raw->id};
}

void RoutineScheduler::resume(RoutineEntry& e) {
    // Saved because a routine can start another from its own body, which nests resume() calls; the
    // outer routine must find its own entry again afterwards.
    RoutineEntry* savedCurrent = Routine::current;
    RoutineScheduler* savedActive = active;
    Routine::current = &e;
    active = this;
    e.running = true;
    e.wait = WaitKind::None;
    e.leaf.resume();
    e.running = false;
    Routine::current = savedCurrent;
    active = savedActive;
    if (e.dead || e.root.done()) finish(e);
}

void RoutineScheduler::finish(RoutineEntry& e) {
    if (e.root) {
        e.root.destroy();
        e.root = {};
    }
    // stop() and stopAll() lower the owner's count when they set dead, so it must not drop a
    // second time here.
    if (!e.dead) {
        e.dead = true;
        if (e.owner) --e.owner->routineCount_;
    }
    needsCompact_ = true;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!id) return;
    for (auto& e : entries_) {
        if (e->id != id.value || e->dead) continue;
        if (e->owner) --e->owner->routineCount_;
        e->dead = true;
        needsCompact_ = true;
        if (!e->running) {
            e->root.destroy();
            e->root = {};
        }
        return;
    }
}

void RoutineScheduler::stopAll(Component* owner) {
    if (owner && owner->routineCount_ == 0) return;
    for (auto& e : entries_) {
        if (e->dead || e->owner != owner) continue;
        if (owner) --owner->routineCount_;
        e->dead = true;
        needsCompact_ = true;
        // A routine that stops its own owner's routines is destroyed when it
        // next suspends, never while its frame is executing.
        if (!e->running) {
            e->root.destroy();
            e->root = {};
        }
    }
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    if (!id) return false;
    for (auto& e : entries_)
        if (e->id == id.value) return !e->dead;
    return false;
}

void RoutineScheduler::resumeFromTween(RoutineId id) {
    if (!id) return;
    RoutineEntry* found = nullptr;
    for (auto& e : entries_)
        if (e->id == id.value) {
            found = e.get();
            break;
        }
    // Resumed only after the search, since the routine may start others and grow entries_ during
    // the loop. One that has moved on to another kind of wait is left alone.
    if (found && !found->dead && !found->running && found->wait == WaitKind::Tween) resume(*found);
}

size_t RoutineScheduler::liveCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->dead ? 0 : 1;
    return n;
}

void RoutineScheduler::update() {
    ENG_ASSERT(!updating_, "routine update re-entered");
    updating_ = true;
    const size_t count = entries_.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.dead || e.running) continue;
        bool ready = false;
        switch (e.wait) {
            // The small tolerance keeps rounding in summed frame times from delaying a wake by a
            // frame.
            case WaitKind::GameTime: ready = frame_ > e.startFrame && gameTime_ >= e.wakeAt - 1e-9; break;
            case WaitKind::RealTime: ready = frame_ > e.startFrame && realTime_ >= e.wakeAt - 1e-9; break;
            case WaitKind::NextFrame: ready = frame_ > e.startFrame; break;
            case WaitKind::None:
            case WaitKind::Nested:
            case WaitKind::Tween: ready = false; break;
        }
        if (ready) resume(e);
    }
    updating_ = false;
    if (needsCompact_) {
        needsCompact_ = false;
        // By hand: stable_partition takes a scratch buffer from the heap.
        size_t out = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->dead)
                spare_.push_back(std::move(entries_[i]));
            else
                entries_[out++] = std::move(entries_[i]);
        }
        // Live entries keep their order: A, dead B, C becomes A, C with out at 2, and the resize
        // drops the emptied tail.
        entries_.resize(out);
    }
}

}  // namespace eng
