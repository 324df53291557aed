// Presses that no widget takes, or that a look area passes on, go to the world
// object under the pointer when it handles pointers.
#include "UiFixture.h"

#include "platform/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Notes the pointer events it is handed.
class PressLog : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(PressLog)
public:
    std::vector<std::string> got;
    void onPointerDown(const eng::PointerEventData&) override { got.push_back("down"); }
    void onDrag(const eng::PointerEventData&) override { got.push_back("drag"); }
    void onPointerUp(const eng::PointerEventData&) override { got.push_back("up"); }
};

// A camera at the origin looking down +Z at a crate 5 m ahead, which fills
// the middle of the screen; the crate's handler sits on its parent.
class WorldPress : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        eng::installPhysics(world);
        eng::GameObject* cam = world.createObject("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<eng::Camera>();
        eng::GameObject* stand = world.createObject("Stand");
        stand->transform().setPosition({0, 0, 5});
        standLog = stand->addComponent<PressLog>();
        eng::GameObject* crate = world.createObject("Crate", stand);
        crate->addComponent<eng::BoxCollider>()->size = {2, 2, 2};
        frame();
    }
    void drag(eng::Vec2 from) {
        down(from);
        move(from + eng::Vec2(40, 0));
        up();
    }
    PressLog* standLog = nullptr;
    const eng::Vec2 onCrate{640, 360};
};

TEST_F(WorldPress, TheObjectUnderThePointerTakesWhatNoWidgetTakes) {
    struct Case {
        const char* what;
        bool lookArea;   // a full-screen area that passes presses on
        bool widget;     // a plain widget over the middle of the screen
        eng::Vec2 at;
        const char* taker;  // "stand", "look", "widget"
    } cases[] = {
        {"no widget, on the crate", false, false, {640, 360}, "stand"},
        {"look area, on the crate", true, false, {640, 360}, "stand"},
        {"look area, on empty screen", true, false, {60, 660}, "look"},
        {"a widget over the crate", true, true, {640, 360}, "widget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressLog* look = nullptr;
        PressLog* widget = nullptr;
        if (c.lookArea) {
            eng::GameObject* area = box("Look", 0, 0, 1280, 720);
            area->getComponent<eng::Image>()->passToWorld = true;
            look = area->addComponent<PressLog>();
        }
        if (c.widget) widget = box("Widget", 540, 260, 200, 200)->addComponent<PressLog>();
        standLog->got.clear();
        drag(c.at);
        const std::vector<std::string> all{"down", "drag", "up"};
        const std::string taker = c.taker;
        EXPECT_EQ(standLog->got, taker == "stand" ? all : std::vector<std::string>{});
        if (look) {
            EXPECT_EQ(look->got, taker == "look" ? all : std::vector<std::string>{});
        }
        if (widget) {
            EXPECT_EQ(widget->got, all);
        }
        for (PressLog* l : {look, widget})
            if (l) world.destroy(&l->gameObject());
        frame();
    }
}

TEST_F(WorldPress, AnObjectWithoutAHandlerLeavesThePressToTheLookArea) {
    world.destroy(standLog);
    eng::GameObject* area = box("Look", 0, 0, 1280, 720);
    area->getComponent<eng::Image>()->passToWorld = true;
    auto* look = area->addComponent<PressLog>();
    frame();
    drag(onCrate);
    EXPECT_EQ(look->got, (std::vector<std::string>{"down", "drag", "up"}));
}

}  // namespace
