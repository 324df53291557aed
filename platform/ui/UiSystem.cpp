/*
 * Turns the frame's pointer events into calls on handler components. beginFrame takes the events
 * in order: a down picks a target through pressTargetAt and stores it in the finger's slot, and
 * moves and the up then go to that stored target wherever the finger is. The release frees the
 * slot and adds a click only if a fresh hit test finds the same object. Handlers can destroy
 * objects, so targets are held through Ref and rechecked between calls.
 */
#include "platform/ui/UiSystem.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng {

UiSystem::UiSystem() {
    pointers_.reserve(10);
    handlers_.reserve(8);
    graphics_.reserve(256);
    canvases_.reserve(16);
}

// Finds the active slot of a finger; with create, a free slot is reset and reused before the
// vector grows. Growing may move the slots, so a returned pointer must not be kept across a later
// call that creates one.
UiSystem::PointerState* UiSystem::state(int32_t id, bool create) {
    for (auto& p : pointers_)
        if (p.active && p.id == id) return &p;
    if (!create) return nullptr;
    for (auto& p : pointers_)
        if (!p.active) {
            p = PointerState{};
            p.id = id;
            p.active = true;
            return &p;
        }
    pointers_.push_back({});
    pointers_.back().id = id;
    pointers_.back().active = true;
    return &pointers_.back();
}

Graphic* UiSystem::raycast(const World& world, Vec2 point) {
    canvasesInDrawOrder(world, canvases_);
    // Draw order puts the topmost last, so both loops run backwards. The test comes before the
    // decrement, so the unsigned index is never used after wrapping below zero.
    for (size_t ci = canvases_.size(); ci-- > 0;) {
        // World-space canvases lay out in world units, not on the screen.
        if (canvases_[ci]->renderMode == RenderMode::WorldSpace) continue;
        graphics_.clear();
        graphicsInDrawOrder(*canvases_[ci], graphics_);
        for (size_t gi = graphics_.size(); gi-- > 0;) {
            Graphic* g = graphics_[gi];
            if (!g->raycastTarget) continue;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            if (rt->screenRect().contains(point)) return g;
        }
    }
    return nullptr;
}

void UiSystem::handlersOf(GameObject& o, std::vector<PointerHandler*>& out) {
    out.clear();
    for (auto& c : o.components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
}

GameObject* UiSystem::handlingAncestor(GameObject* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

GameObject* UiSystem::pressTargetAt(const World& world, Vec2 point) {
    Graphic* g = raycast(world, point);
    if (!g || g->passToWorld)
        if (GameObject* o = worldTargetAt(world, point)) return o;
    return g ? handlingAncestor(&g->gameObject()) : nullptr;
}

GameObject* UiSystem::worldTargetAt(const World& world, Vec2 point) {
    // Only a world that already has physics is asked: a system must not be
    // added from inside this hook.
    World& w = const_cast<World&>(world);
    const PhysicsWorld* physics = w.system<PhysicsWorld>();
    Camera* cam = physics ? Camera::main(w) : nullptr;
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!physics->raycast(cam->screenPointToRay(point), cam->farClipPlane, hit) || !hit.collider) return nullptr;
    // Only this one hit is tried: when neither it nor an ancestor handles pointers, the ray is not
    // continued.
    return handlingAncestor(&hit.collider->gameObject());
}

// Also true while a world object holds the press, since pressTargetAt can choose one. A press that
// found no target, or whose target is gone, gives false.
bool UiSystem::isPointerOverUi(int32_t id) const {
    for (auto& p : pointers_)
        if (p.active && p.id == id) return p.target.get() != nullptr;
    return false;
}

GameObject* UiSystem::pressTarget(int32_t id) const {
    for (auto& p : pointers_)
        if (p.active && p.id == id) return p.target.get();
    return nullptr;
}

void UiSystem::deliverDown(World& world, const PointerEvent& e) {
    PointerState* s = state(e.fingerId, false);
    if (s && s->target) {
        // A second down without an up (a lost release): end the old press
        // first so its object is not left pressed forever.
        PointerEvent lost{PointerEvent::Type::Up, e.fingerId, s->lastPosition};
        deliverUp(world, lost, false);
    }
    // Ending a lost press deactivated its slot, so one must be claimed again. A press without a
    // target keeps its slot too, and its moves then call nobody.
    s = state(e.fingerId, true);
    s->pressPosition = e.position;
    s->lastPosition = e.position;
    GameObject* target = pressTargetAt(world, e.position);
    s->target = target;
    if (!target) return;
    PointerEventData d{e.fingerId, e.position, e.position, {0, 0}, target};
    handlersOf(*target, handlers_);
    // Handlers may destroy the target; the handler list was taken before and
    // each call re-checks that the object still stands.
    Ref<GameObject> keep(target);
    for (size_t i = 0; i < handlers_.size() && keep; ++i) handlers_[i]->onPointerDown(d);
}

void UiSystem::deliverMove(const PointerEvent& e) {
    PointerState* s = state(e.fingerId, false);
    if (!s) return;
    // Measured from the previous event, not from the press: a down at x 100 and moves to 110 and
    // 125 give 10 and 15.
    Vec2 delta = e.position - s->lastPosition;
    s->lastPosition = e.position;
    GameObject* target = s->target.get();
    if (!target) return;
    PointerEventData d{e.fingerId, e.position, s->pressPosition, delta, target};
    handlersOf(*target, handlers_);
    Ref<GameObject> keep(target);
    for (size_t i = 0; i < handlers_.size() && keep; ++i) handlers_[i]->onDrag(d);
}

void UiSystem::deliverUp(World& world, const PointerEvent& e, bool allowClick) {
    PointerState* s = state(e.fingerId, false);
    if (!s) return;
    // The release lands where this finger last moved to: the up event of a
    // finger released while others move may carry another pointer's place.
    Vec2 pos = s->lastPosition;
    Vec2 delta{0, 0};
    GameObject* target = s->target.get();
    Vec2 pressPos = s->pressPosition;
    // The slot is freed before any handler runs, so what is needed later was copied out first.
    // Inside onPointerUp the finger no longer counts as pressed.
    s->active = false;
    s->target.reset();
    if (!target) return;
    PointerEventData d{e.fingerId, pos, pressPos, delta, target};
    Ref<GameObject> keep(target);
    handlersOf(*target, handlers_);
    for (size_t i = 0; i < handlers_.size() && keep; ++i) handlers_[i]->onPointerUp(d);
    // The up handlers may have destroyed or deactivated the target, and either cancels the click.
    // Ending a lost press passes allowClick as false, so it never clicks.
    if (!allowClick || !keep || !target->activeInHierarchy()) return;
    // A click needs the release over the object that took the press.
    if (pressTargetAt(world, pos) != target) return;
    // Collected again because the up handlers may have changed which components are enabled.
    handlersOf(*target, handlers_);
    for (size_t i = 0; i < handlers_.size() && keep; ++i) handlers_[i]->onPointerClick(d);
}

void UiSystem::beginFrame(World& world) {
    const auto& events = world.input().pointerEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& e = events[i];
        switch (e.type) {
            case PointerEvent::Type::Down: deliverDown(world, e); break;
            case PointerEvent::Type::Move: deliverMove(e); break;
            case PointerEvent::Type::Up: deliverUp(world, e); break;
        }
    }
}

// Presses are dropped without an up or a click. Later moves and ups of those fingers find no slot
// and are ignored until a new down.
void UiSystem::sceneUnloading(World&) {
    for (auto& p : pointers_) {
        p.active = false;
        p.target.reset();
    }
}

UiSystem* installUi(World& world) {
    if (UiSystem* s = world.system<UiSystem>()) return s;
    return world.addSystem<UiSystem>();
}

}  // namespace eng
