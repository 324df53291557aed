/*
 * Drives an eng::World one frame at a time and checks what happens to its objects, components,
 * scenes and systems. Spies attached to objects write lines such as "a:create" into a shared
 * Journal, so most tests compare whole call sequences. A typical test builds a small tree, clears
 * the journal, acts or steps, then compares the lines. Destruction and requested scene loads take
 * effect at the end of a step, so their results are checked only after stepping. The last part
 * uses a system that tries to add another system from within its own hooks.
 */
#include <gtest/gtest.h>

#include "Spy.h"
#include "platform/Log.h"

using eng::GameObject;
using eng::Ref;
using eng::Vec3;
using Lines = std::vector<std::string>;

namespace {

// Builds templates and scenes out of spies; scene i is one root "Scene<i>".
class FakeScenes : public eng::SceneProvider {
public:
    // Keeps a reference, so spies made for scenes and templates write to the same journal as those
    // a test adds, and their order can be compared.
    explicit FakeScenes(Journal& j) : journal_(j) {}
    bool buildScene(eng::World&, int index, std::vector<std::unique_ptr<GameObject>>& roots,
                    std::string& error) override {
        // Returns before anything is appended to roots, so a refused scene hands over no
        // half-built objects.
        if (index == brokenScene) {
            error = "broken scene file";
            return false;
        }
        auto root = std::make_unique<GameObject>("Scene" + std::to_string(index));
        addSpy(root.get(), journal_, root->name());
        roots.push_back(std::move(root));
        return true;
    }
    // -1 matches no index the tests load, so every scene builds until a test puts a real index
    // here.
    int brokenScene = -1;
    std::unique_ptr<GameObject> buildTemplate(eng::World&, const eng::TemplateRef& ref, std::string& error) override {
        // This one path stands for a template that can't be built. Any other path yields an object
        // and a spy both named after it, so {"T"} logs "T:create".
        if (ref.path == "missing") {
            error = "no such template";
            return nullptr;
        }
        auto o = std::make_unique<GameObject>(ref.path);
        addSpy(o.get(), journal_, ref.path);
        return o;
    }
    // Valid indices are 0 and 1, which makes the load of scene 7 further down an out-of-range
    // request.
    int sceneCount() const override { return 2; }

private:
    Journal& journal_;
};

// Overrides no handler, which makes it the counterpart to Spy: it must stay off the frame list,
// yet lookups must find it.
class Plain : public eng::Component {
    ENG_COMPONENT(Plain)
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    eng::World world;
    Journal j;
};

}  // namespace

TEST_F(WorldTest, LifecycleRunsInOrderOverAComponentsLife) {
    GameObject* o = world.createObject("A");
    Spy* s = addSpy(o, j, "a");
    // Create and enable run inside the call that adds the component, before any step, because the
    // object is already active in the world.
    EXPECT_EQ(j.lines, (Lines{"a:create", "a:enable"}));

    j.clear();
    world.step(kStep);
    // The first-frame call waits for a step and comes ahead of physics. One kStep yields exactly
    // one physics call here.
    EXPECT_EQ(j.lines, (Lines{"a:first", "a:physics", "a:frame", "a:late"}));

    j.clear();
    world.step(kStep);
    EXPECT_EQ(j.lines, (Lines{"a:physics", "a:frame", "a:late"})) << "first frame runs once";

    j.clear();
    s->setEnabled(false);
    world.step(kStep);
    s->setEnabled(true);
    EXPECT_EQ(j.lines, (Lines{"a:disable", "a:enable"})) << "a disabled component gets no per-frame calls";

    j.clear();
    o->setActive(false);
    o->setActive(true);
    world.step(kStep);
    EXPECT_EQ(j.lines, (Lines{"a:disable", "a:enable", "a:physics", "a:frame", "a:late"}))
        << "created once, first frame once";

    j.clear();
    world.destroy(o);
    EXPECT_TRUE(j.lines.empty()) << "destruction waits for the end of the frame";
    world.step(kStep);
    // The doomed component still gets its full frame. Disable and destroy follow only after the
    // late call.
    EXPECT_EQ(j.lines, (Lines{"a:physics", "a:frame", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(WorldTest, PhysicsStepsFollowGameTime) {
    GameObject* o = world.createObject("A");
    addSpy(o, j, "a");
    for (int i = 0; i < 60; ++i) world.step(1.0 / 60);
    // 60 frames of 1/60 s add up to 1 s, and 1 / 0.02 = 50. With 50 physics calls over 60 frames,
    // at least ten frames ran none, so leftover time must carry over between frames.
    EXPECT_EQ(j.with("a:physics").size(), 50u) << "one second of 0.02 s steps";
    j.clear();
    // A zero time scale stops game time and with it physics, while frame calls still come once per
    // step.
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(j.with("a:physics").empty());
    EXPECT_EQ(j.with("a:frame").size(), 10u);
}

TEST_F(WorldTest, ObjectInstantiatedMidFrameStartsNextFrame) {
    FakeScenes scenes(j);
    world.setSceneProvider(&scenes);
    GameObject* a = world.createObject("A");
    Spy* spy = addSpy(a, j, "a");
    world.step(kStep);
    GameObject* made = nullptr;
    spy->frameHook = [&](Spy& self) {
        // The hook stays installed for the next step too, and the null check keeps it from making
        // a second object.
        if (!made) made = self.world().instantiate({"T"}, Vec3(1, 2, 3), eng::eulerToQuat({0, 90, 0}));
    };
    j.clear();
    world.step(kStep);
    // T is created and enabled in the middle of a's frame call but joins no later phase of this
    // step, not even the late one that follows.
    EXPECT_EQ(j.lines, (Lines{"a:physics", "a:frame", "T:create", "T:enable", "a:late"}));
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(glm::distance(made->transform().position(), Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(made->transform().eulerAngles().y, 90, 1e-3f);

    j.clear();
    world.step(kStep);
    // T's first-frame call precedes all physics, and from then on each phase visits a before T.
    EXPECT_EQ(j.lines, (Lines{"T:first", "a:physics", "T:physics", "a:frame", "T:frame", "a:late", "T:late"}));

    EXPECT_EQ(world.instantiate({"missing"}), nullptr);
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Error);
}

TEST_F(WorldTest, InstantiateUnderAParentPlacesInWorldSpace) {
    FakeScenes scenes(j);
    world.setSceneProvider(&scenes);
    GameObject* parent = world.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    // Position and rotation are world values; glm's Quat takes w first, so this is the identity.
    // Read as local values, they would be shifted and turned by the parent, and both checks below
    // would fail.
    GameObject* made = world.instantiate({"T"}, Vec3(10, 0, 5), eng::Quat(1, 0, 0, 0), parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), parent);
    EXPECT_NEAR(glm::distance(made->transform().position(), Vec3(10, 0, 5)), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(made->transform().forward(), Vec3(0, 0, 1)), 1, 1e-5f);
}

TEST_F(WorldTest, ActivationWalksTheSubtreeInHierarchyOrder) {
    GameObject* r = world.createObject("R");
    GameObject* a = world.createObject("A", r);
    GameObject* a1 = world.createObject("A1", a);
    GameObject* b = world.createObject("B", r);
    for (auto [o, n] : {std::pair{r, "r"}, {a, "a"}, {a1, "a1"}, {b, "b"}}) addSpy(o, j, n);

    j.clear();
    r->setActive(false);
    // The walk is depth first: a1 comes before b, although b is nearer the root.
    EXPECT_EQ(j.lines, (Lines{"r:disable", "a:disable", "a1:disable", "b:disable"}));
    EXPECT_FALSE(a1->activeInHierarchy());
    EXPECT_TRUE(a1->activeSelf());

    j.clear();
    r->setActive(true);
    EXPECT_EQ(j.lines, (Lines{"r:enable", "a:enable", "a1:enable", "b:enable"}));

    // A child switched off itself stays off when its parent comes back.
    a->setActive(false);
    // a is already off, so a1 has been disabled too. Clearing the journal after this leaves only
    // what r's return causes.
    r->setActive(false);
    j.clear();
    r->setActive(true);
    // a1's own flag is still on, but its parent a is off, so it gets no enable either.
    EXPECT_EQ(j.lines, (Lines{"r:enable", "b:enable"}));
    EXPECT_FALSE(a1->activeInHierarchy());
}

TEST_F(WorldTest, TreeAdoptedInactiveIsCreatedWhenFirstActivated) {
    auto root = std::make_unique<GameObject>("R");
    addSpy(root.get(), j, "r");
    auto child = std::make_unique<GameObject>("C");
    addSpy(child.get(), j, "c");
    root->addChild(std::move(child));
    root->setActive(false);
    // Ownership moves to the world, so the test goes on with the returned raw pointer.
    GameObject* r = world.adopt(std::move(root));
    EXPECT_TRUE(j.lines.empty()) << "nothing runs for an inactive tree";
    r->setActive(true);
    // Each object is created and enabled before its child is touched, rather than all creates
    // running first.
    EXPECT_EQ(j.lines, (Lines{"r:create", "r:enable", "c:create", "c:enable"}));
}

TEST_F(WorldTest, DestroyIsDeferredAndTakesChildren) {
    GameObject* p = world.createObject("P");
    GameObject* c = world.createObject("C", p);
    GameObject* keep = world.createObject("Keep");
    addSpy(p, j, "p");
    Spy* cs = addSpy(c, j, "c");
    Ref<GameObject> pr(p), cr(c);
    Ref<Spy> csr(cs);
    Ref<eng::Transform> ctr(&c->transform());
    // Gets the first-frame calls out of the way before the killer is added.
    world.step(kStep);

    Spy* killer = addSpy(keep, j, "k");
    killer->frameHook = [&](Spy& self) {
        self.world().destroy(p);
        self.world().destroy(p);  // twice is harmless
        EXPECT_TRUE(pr && cr) << "handles stay valid until the end of the frame";
        EXPECT_TRUE(c->isDestroyPending());
        killer->frameHook = nullptr;
    };
    j.clear();
    world.step(kStep);
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    EXPECT_FALSE(csr);
    EXPECT_FALSE(ctr);
    EXPECT_EQ(world.find("P"), nullptr);
    // Only Keep is left; c went along with p and did not become a root.
    EXPECT_EQ(world.roots().size(), 1u);
    // Disable handlers parent first, destroy handlers children first.
    EXPECT_EQ(j.with("p:d"), (Lines{"p:disable", "p:destroy"}));
    Lines order;
    // Filters out the physics, frame and late lines, leaving the teardown order across both
    // objects.
    for (auto& l : j.lines)
        if (l.find(":disable") != std::string::npos || l.find(":destroy") != std::string::npos) order.push_back(l);
    EXPECT_EQ(order, (Lines{"p:disable", "c:disable", "c:destroy", "p:destroy"}));
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
    GameObject* o = world.createObject("O");
    Spy* s = addSpy(o, j, "s");
    o->addComponent<Plain>();
    Ref<Spy> sr(s);
    world.destroy(s);
    // Lookup hides the component as soon as destroy is called, while its destroy handler runs
    // during the step.
    EXPECT_EQ(o->getComponent<Spy>(), nullptr) << "a component pending destruction is not found";
    world.step(kStep);
    EXPECT_FALSE(sr);
    EXPECT_NE(o->getComponent<Plain>(), nullptr);
    EXPECT_EQ(j.lines.back(), "s:destroy");
    EXPECT_EQ(j.with("s:destroy").size(), 1u);
}

TEST_F(WorldTest, OnlyComponentsWithAFrameHandlerJoinTheFrameList) {
    GameObject* o = world.createObject("O");
    o->addComponent<Plain>();
    world.step(kStep);
    EXPECT_EQ(world.frameListSize(), 0u);
    addSpy(o, j, "s");
    world.step(kStep);
    EXPECT_EQ(world.frameListSize(), 1u);
    o->setActive(false);
    world.step(kStep);
    EXPECT_EQ(world.frameListSize(), 0u);
}

TEST_F(WorldTest, KeptObjectsSurviveSceneLoads) {
    FakeScenes scenes(j);
    world.setSceneProvider(&scenes);
    std::string err;
    // Loads at once, without a step, unlike loadScene below, which only queues the request.
    ASSERT_TRUE(world.loadSceneNow(0, err)) << err;
    GameObject* kept = world.createObject("Manager");
    GameObject* keptChild = world.createObject("Child", kept);
    addSpy(keptChild, j, "kept");
    world.keepAcrossLoads(keptChild);  // keeps its root
    Ref<GameObject> scene0(world.find("Scene0"));
    ASSERT_TRUE(scene0);

    j.clear();
    world.loadScene(1);
    EXPECT_TRUE(scene0) << "a requested load happens at the end of the frame";
    world.step(kStep);
    EXPECT_FALSE(scene0);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.find("Scene1"), nullptr);
    // Comparing pointers shows that the same child survived, not a rebuilt one with an equal path.
    EXPECT_EQ(world.find("Manager/Child"), keptChild);
    EXPECT_EQ(j.with("Scene0:destroy").size(), 1u);
    EXPECT_TRUE(j.with("kept:d").empty());

    EXPECT_FALSE(world.loadSceneNow(7, err));
    EXPECT_NE(err.find("7"), std::string::npos);
    EXPECT_NE(world.find("Scene1"), nullptr) << "a failed load leaves the world as it was";

    // A scene whose file is broken is refused before anything is torn down.
    scenes.brokenScene = 0;
    j.clear();
    // Index 0 is in range, so this failure comes from buildScene, and its error text reaches the
    // caller unchanged.
    EXPECT_FALSE(world.loadSceneNow(0, err));
    EXPECT_EQ(err, "broken scene file");
    EXPECT_NE(world.find("Scene1"), nullptr);
    EXPECT_TRUE(j.with("Scene1:d").empty()) << "no handler of the old scene ran";
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(WorldTest, LookupsByPathTagAndComponent) {
    GameObject* r = world.createObject("Root");
    GameObject* a = world.createObject("A", r);
    GameObject* b = world.createObject("B", a);
    b->setTag("Player");
    Plain* plain = b->addComponent<Plain>();
    EXPECT_EQ(world.find("Root/A/B"), b);
    // A search from an object starts at its children, so the path omits "Root", whereas the
    // world's search begins with the root's name.
    EXPECT_EQ(r->find("A/B"), b);
    EXPECT_EQ(world.find("Root/X"), nullptr);
    EXPECT_EQ(b->path(), "Root/A/B");
    EXPECT_EQ(world.findWithTag("Player"), b);
    EXPECT_EQ(r->getComponentInChildren<Plain>(), plain);
    // The upward search includes the object itself: b finds its own Plain, while a, whose Plain
    // sits on a child, finds none.
    EXPECT_EQ(b->getComponentInParent<Plain>(), plain);
    EXPECT_EQ(a->getComponentInParent<Plain>(), nullptr);
    EXPECT_EQ(world.findComponent<Plain>(), plain);
    // b's own flag stays on, but it is now inactive through a. Searches skip it unless the extra
    // true argument asks for inactive objects.
    a->setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(r->getComponentInChildren<Plain>(), nullptr);
    EXPECT_EQ(r->getComponentInChildren<Plain>(true), plain);
}

TEST_F(WorldTest, AppPauseReachesOnlyLiveComponents) {
    GameObject* on = world.createObject("On");
    GameObject* off = world.createObject("Off");
    addSpy(on, j, "on");
    // Covers both ways of being off: a disabled component on an active object, and an enabled
    // component on an inactive one.
    Spy* disabled = addSpy(on, j, "disabled");
    addSpy(off, j, "off");
    disabled->setEnabled(false);
    off->setActive(false);
    j.clear();
    world.setAppPaused(true);
    world.setAppPaused(true);  // no change, no call
    world.setAppPaused(false);
    EXPECT_EQ(j.lines, (Lines{"on:pause", "on:resume"}));
}

namespace {

// Global because the assert handler is a plain function pointer and can't capture a test's locals.
std::vector<std::string> g_asserts;
void recordAssert(const char*, const char* message, const char*, int) { g_asserts.emplace_back(message); }

class Latecomer : public eng::EngineSystem {};

// Tries to add a system from inside one of its own hooks.
class Greedy : public eng::EngineSystem {
public:
    std::string hook;
    std::vector<std::string> refused;
    void beginFrame(eng::World& w) override { tryAdd(w, "beginFrame"); }
    void physicsStep(eng::World& w, double) override { tryAdd(w, "physicsStep"); }
    void afterPhysicsStep(eng::World& w) override { tryAdd(w, "afterPhysicsStep"); }
    void frame(eng::World& w) override { tryAdd(w, "frame"); }
    void lateFrame(eng::World& w) override { tryAdd(w, "lateFrame"); }
    void endFrame(eng::World& w) override { tryAdd(w, "endFrame"); }
    void sceneUnloading(eng::World& w) override { tryAdd(w, "sceneUnloading"); }

private:
    void tryAdd(eng::World& w, const char* name) {
        if (hook != name) return;
        // Records the hook only when addSystem returns null. A successful add would leave the list
        // empty and fail the test's comparison.
        if (!w.addSystem<Latecomer>()) refused.push_back(name);
    }
};

}  // namespace

TEST_F(WorldTest, AddingASystemFromASystemsHookIsRefused) {
    FakeScenes scenes(j);
    world.setSceneProvider(&scenes);
    Greedy* greedy = world.addSystem<Greedy>();
    eng::AssertHandler old = eng::setAssertHandler(&recordAssert);
    for (const char* hook :
         {"beginFrame", "physicsStep", "afterPhysicsStep", "frame", "lateFrame", "endFrame", "sceneUnloading"}) {
        SCOPED_TRACE(hook);
        g_asserts.clear();
        greedy->refused.clear();
        greedy->hook = hook;
        // Queues a load for every pass so that the step also reaches sceneUnloading, which would
        // not run without one.
        world.loadScene(0);
        world.step(kStep);
        // Exactly one entry is expected, which relies on each hook, the physics ones included,
        // running once per kStep.
        EXPECT_EQ(greedy->refused, std::vector<std::string>{hook});
        ASSERT_EQ(g_asserts.size(), 1u);
        EXPECT_NE(g_asserts[0].find("system added while"), std::string::npos);
        EXPECT_EQ(world.system<Latecomer>(), nullptr);
    }
    eng::setAssertHandler(old);
    // An empty name matches no hook, so the final step makes no attempt and the add below is the
    // first from outside.
    greedy->hook.clear();
    world.step(kStep);
    EXPECT_NE(world.addSystem<Latecomer>(), nullptr) << "outside the hooks it is welcome";
}
