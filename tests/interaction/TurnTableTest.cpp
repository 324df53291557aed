// The turnable display stand, as its template makes it, in a small room seen
// through the in-game look area: dragging across the stand turns it about its
// vertical axis and leaves the view alone; dragging beside it looks around.
#include <gtest/gtest.h>

#include <string>

#include "interaction/RotateOnDragSmooth.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/FixedTouchField.h"

namespace {

class TurnTable : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        const std::string assets = std::string(KEYCARD_SOURCE_DIR) + "/assets";
        world.assets().setDataDir(assets);
        eng::registerRenderAssets(world.assets());
        loader = std::make_unique<eng::SceneLoader>(assets);
        std::string error;
        ASSERT_TRUE(loader->open(error)) << error;
        world.setSceneProvider(loader.get());
        eng::installPhysics(world);
        eng::installUi(world);

        // The player's eye, 1.6 m up, facing the stand 3 m ahead.
        eng::GameObject* eye = world.createObject("Eye");
        eye->setTag("MainCamera");
        eye->transform().setPosition({0, 1.6f, 0});
        eye->addComponent<eng::Camera>();
        eng::GameObject* placed = world.instantiate(eng::TemplateRef{"templates/items/TurnTable.json"},
                                                    eng::Vec3(0, 0, 3), eng::Quat(1, 0, 0, 0));
        ASSERT_NE(placed, nullptr);
        stand = placed->getComponent<RotateOnDragSmooth>();
        ASSERT_NE(stand, nullptr) << "the stand turns by dragging";

        // The look area over the right of the screen, as the in-game display has it.
        eng::GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        eng::GameObject* area = world.createObject("TouchField", canvas);
        auto* rt = area->addComponent<eng::RectTransform>();
        rt->anchorMin = {0.4f, 0};
        rt->anchorMax = {1, 1};
        auto* image = area->addComponent<eng::Image>();
        image->color = {0, 0, 0, 0};
        image->passToWorld = true;
        look = area->addComponent<FixedTouchField>();
        frames(2);
        const eng::Vec3 s = eye->getComponent<eng::Camera>()->worldToScreenPoint({0, 1.2f, 3});
        onStand = {s.x, s.y};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // A drag to the right from `from`, noting whether the look moved.
    bool dragLooks(eng::Vec2 from) {
        bool looked = false;
        world.input().pointerDown(0, from);
        frames(1);
        for (int i = 1; i <= 10; ++i) {
            world.input().pointerMove(0, from + eng::Vec2(12.0f * i, 0));
            frames(1);
            looked = looked || look->TouchDist.x != 0;
        }
        world.input().pointerUp(0);
        frames(1);
        return looked;
    }
    float yaw() const { return stand->transform().eulerAngles().y; }

    eng::World world;
    std::unique_ptr<eng::SceneLoader> loader;
    RotateOnDragSmooth* stand = nullptr;
    FixedTouchField* look = nullptr;
    eng::Vec2 onStand{0, 0};
};

TEST_F(TurnTable, DraggingTheStandTurnsItAndNotTheView) {
    EXPECT_FALSE(dragLooks(onStand)) << "the press went to the stand";
    EXPECT_GT(stand->_rotateAmount, 5);
    EXPECT_NEAR(yaw(), stand->_rotateAmount, 1e-3) << "about its vertical axis";
    EXPECT_NEAR(stand->transform().eulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(stand->transform().eulerAngles().z, 0, 1e-3);

    const float turned = stand->_rotateAmount;
    EXPECT_TRUE(dragLooks(onStand + eng::Vec2(0, 250))) << "above the stand the drag looks around";
    EXPECT_EQ(stand->_rotateAmount, turned);
}

}  // namespace
