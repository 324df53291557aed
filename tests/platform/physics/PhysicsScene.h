/*
 * Gives each physics test its own world, helpers that fill it with boxes and a character
 * controller, and a component that records contacts as text. SetUp installs physics before the
 * test body runs; the test then adds objects, advances time with frames, and reads the outcome
 * from queries, transforms or the recorded lines.
 */
#pragma once
// Small worlds built in code for the physics tests.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

inline constexpr double kFrame = 1.0 / 60.0;

// Writes every trigger and collision handler it receives as "enter:Tag",
// "stay:Tag", "exit:Tag" (collisions as "hit-enter:Tag" and so on).
class ContactLog : public eng::Component {
    ENG_COMPONENT(ContactLog)
public:
    std::vector<std::string> lines;
    // Runs after the enter line is stored, so a callback finds the current contact already in
    // lines. Left empty it is skipped, and collision enters do not call it.
    std::function<void(ContactLog&, eng::Collider&)> onEnter;
    // Written by collision enters alone, so it holds the normal of the latest first touch and
    // stays zero until there is one.
    eng::Vec3 lastNormal{0, 0, 0};

    void onTriggerEnter(eng::Collider& o) override {
        lines.push_back("enter:" + o.gameObject().tag());
        if (onEnter) onEnter(*this, o);
    }
    void onTriggerStay(eng::Collider& o) override { lines.push_back("stay:" + o.gameObject().tag()); }
    void onTriggerExit(eng::Collider& o) override { lines.push_back("exit:" + o.gameObject().tag()); }
    void onCollisionEnter(const eng::Collision& c) override {
        lines.push_back("hit-enter:" + c.gameObject().tag());
        lastNormal = c.normal;
    }
    void onCollisionStay(const eng::Collision& c) override { lines.push_back("hit-stay:" + c.gameObject().tag()); }
    void onCollisionExit(const eng::Collision& c) override { lines.push_back("hit-exit:" + c.gameObject().tag()); }

    // Lines without the stays, which repeat every step.
    std::vector<std::string> changes() const {
        // The search is for a substring, so "hit-stay:Ground" is dropped along with "stay:Ground".
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.find("stay:") == std::string::npos) out.push_back(l);
        return out;
    }
    // Compares whole lines: "enter:Prop" does not count "hit-enter:Prop".
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // A fixture that overrides SetUp must call this one first, or physics is still null.
        physics = &eng::installPhysics(world);
    }

    eng::GameObject* box(const std::string& name, eng::Vec3 pos, eng::Vec3 size, int layer = 0,
                         bool trigger = false, const std::string& tag = "Untagged") {
        eng::GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->setLayer(layer);
        o->transform().setPosition(pos);
        // Size and trigger flag are set after the collider has been added, so run frames before
        // querying the box.
        auto* c = o->addComponent<eng::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    eng::CharacterController* controller(eng::Vec3 pos, const std::string& tag = "Player") {
        eng::GameObject* o = world.createObject("player");
        o->setTag(tag);
        o->transform().setPosition(pos);
        return o->addComponent<eng::CharacterController>();
    }
    // At 60 frames a second not every frame has a physics step: two always do.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    eng::World world;
    eng::PhysicsWorld* physics = nullptr;
};
