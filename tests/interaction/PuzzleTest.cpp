/*
 * Exercises the map puzzles: colour panels, paired corridor switches, the slide, and the colour
 * floor with its cage. Panels and the slide are driven by using them, while switches and floor
 * tiles have their trigger handlers called directly with a collider. Results are read from the
 * map's puzzle state, the moved transforms and the sounds heard. Several puzzles share the map's
 * miniGames list, so a test fills it before it steps frames or uses an item.
 */
#include <gtest/gtest.h>

#include "InteractionWorld.h"
#include "interaction/ChangeColorMap2.h"
#include "interaction/ColourFloorReward.h"
#include "interaction/MiniGameChangeColor.h"
#include "interaction/Slide.h"
#include "interaction/SwitchMoveCorridor1.h"
#include "interaction/SwitchMoveCorridor2.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"

namespace {

class PuzzleTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    // A sign asking for colour `asks`, one tile pointing at it, and the
    // player's body to stand on the tile with.
    std::pair<ChangeColorMap2*, eng::Collider*> colourFloor(int32_t asks) {
        auto* sign = w.world.createObject("Sign", &w.map()->gameObject())->addComponent<ChangeTextMap2>();
        sign->id = asks;
        auto* tile = w.world.createObject("Tile", &w.map()->gameObject())->addComponent<ChangeColorMap2>();
        // The tile needs this link because the answer comes from comparing its own id with the
        // sign's.
        tile->changeTextMap2 = sign;
        return {tile, w.player()->gameObject().addComponent<eng::BoxCollider>()};
    }
    InteractionWorld w;
};

TEST_F(PuzzleTest, AColourPanelCyclesAndReportsItsTarget) {
    auto* panel = w.item<MiniGameChangeColor>("Panel", StatusItem::GAMECONDITION);
    panel->gameItem = GameItem::MINIGAME1MAP1;
    panel->maxCount = 4;
    panel->colorEnemy = 3;
    panel->color = {eng::Color::red(), eng::Color::green(), {0, 0, 1, 1}, {1, 1, 0, 1}};
    MiniGame g;
    g.items = {&panel->gameObject()};
    w.map()->miniGames = {g};
    w.frames(1);
    // The count starts at 0 and rises by one per use, wrapping at maxCount: 1, 2, 3, then 0 in
    // place of 4, then 1. Only the third use meets colorEnemy, which is 3.
    const int shown[] = {1, 2, 3, 0, 1};
    const bool solved[] = {false, false, true, false, false};
    for (int i = 0; i < 5; ++i) {
        // The list is rebuilt on each pass so that uses 4 and 5, after the solution, start with
        // the same single panel as use 1.
        w.map()->miniGames[0].items = {&panel->gameObject()};
        panel->gameObject().setTag("Items");  // keep it usable past a solution
        w.use(*panel);
        EXPECT_EQ(panel->count, shown[i]) << "use " << i + 1;
        EXPECT_EQ(panel->checkMiniGame, solved[i]) << "use " << i + 1;
        // Solving may recolour the panel, so the palette entry is compared only on the other uses.
        if (!solved[i]) {
            EXPECT_EQ(panel->material->color, panel->color[static_cast<size_t>(shown[i])]);
        }
    }
    EXPECT_EQ(w.sounds()[0], "ChooseColor");
}

TEST_F(PuzzleTest, TheColourPuzzleIsSolvedWhenEveryPanelShowsItsTarget) {
    std::vector<MiniGameChangeColor*> panels;
    MiniGame g;
    for (int i = 0; i < 2; ++i) {
        auto* p = w.item<MiniGameChangeColor>("Panel" + std::to_string(i), StatusItem::GAMECONDITION);
        p->gameItem = GameItem::MINIGAME1MAP1;
        p->maxCount = 3;
        // The targets differ: panel 0 wants colour 1 and is done after one use, panel 1 wants
        // colour 2 and needs two. One finished panel therefore must not solve the puzzle.
        p->colorEnemy = i + 1;
        p->color = {eng::Color::red(), eng::Color::green(), {0, 0, 1, 1}};
        p->colorCompleted = {1, 1, 1, 1};
        panels.push_back(p);
        g.items.push_back(&p->gameObject());
    }
    eng::Transform* gate = w.part("Gate", {0, 0, 0});
    g.moveObj = gate;
    g.rotations = Rotation::MOVEY;
    g.rotation = 4;
    w.map()->miniGames = {g};
    w.frames(1);
    w.use(*panels[0]);
    w.use(*panels[1]);
    EXPECT_EQ(panels[0]->gameObject().tag(), "Items");  // the second needs one more
    w.use(*panels[1]);
    EXPECT_EQ(w.sounds().back(), "CompletedColor");
    for (auto* p : panels) {
        EXPECT_EQ(p->gameObject().tag(), "Untagged");
        EXPECT_EQ(p->material->emissionColor, eng::Color::green());
    }
    // The gate takes time to travel, so its height is read only after 2.1 s, when it has covered
    // the full 4 units of g.rotation.
    w.seconds(2.1);
    EXPECT_NEAR(gate->localPosition().y, 4, 1e-3);
}

TEST_F(PuzzleTest, TheCorridorSwitchesMoveTheCorridorOncePerPair) {
    eng::GameObject* corridor = w.world.createObject("Corridor", &w.map()->gameObject());
    eng::GameObject* s1 = w.world.createObject("Switch1", &w.map()->gameObject());
    eng::GameObject* s2 = w.world.createObject("Switch2", &w.map()->gameObject());
    // Switched off before the component is added, so that its first activation comes after the
    // fields below are set.
    s2->setActive(false);
    auto* a = s1->addComponent<SwitchMoveCorridor1>();
    a->corridor = corridor;
    a->switch2 = s2;
    a->corridorPosition = {0, 0, 50};
    auto* b = s2->addComponent<SwitchMoveCorridor2>();
    b->corridor = corridor;
    b->switch1 = s1;
    b->corridorPosition = {0, 0, 0};
    b->corridorRotation = {0, -90, 0};
    // The switches fill their links when first active.
    s2->setActive(true);
    s2->setActive(false);
    // Run by hand now that the fields are set, because s1 is active from the start and gets no
    // activation here as s2 does.
    a->onCreate();
    auto* playerBody = w.player()->gameObject().addComponent<eng::BoxCollider>();

    a->onTriggerEnter(*playerBody);
    EXPECT_EQ(corridor->transform().localPosition(), (eng::Vec3{0, 0, 50}));
    // The player becomes a child of the corridor, so it is carried along; the second switch has to
    // detach it again.
    EXPECT_EQ(w.player()->gameObject().parent(), corridor);
    EXPECT_FALSE(s1->activeSelf());
    EXPECT_TRUE(s2->activeSelf());
    // An odd position that neither switch uses, so a repeated move by the first switch would be
    // noticed.
    corridor->transform().setLocalPosition({1, 1, 1});
    a->onTriggerEnter(*playerBody);  // fired already: nothing moves
    EXPECT_EQ(corridor->transform().localPosition(), (eng::Vec3{1, 1, 1}));

    // The second switch also rearms the first by clearing isTriggered. Without that the corridor
    // could make just one round trip.
    b->onTriggerEnter(*playerBody);
    EXPECT_EQ(corridor->transform().localPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(w.player()->gameObject().parent(), nullptr);
    EXPECT_TRUE(s1->activeSelf());
    EXPECT_FALSE(a->isTriggered);
    a->onTriggerEnter(*playerBody);
    EXPECT_EQ(corridor->transform().localPosition(), (eng::Vec3{0, 0, 50}));

    // Anything but the player is ignored.
    auto* crate = w.world.createObject("Crate")->addComponent<eng::BoxCollider>();
    s2->setActive(true);
    // The second switch is active and armed, and its target of 0 differs from the current 50, so
    // the corridor can stay put only because the crate is not the player.
    b->isTriggered = false;
    b->onTriggerEnter(*crate);
    EXPECT_EQ(corridor->transform().localPosition(), (eng::Vec3{0, 0, 50}));
}

TEST_F(PuzzleTest, TheSlideCarriesThePlayerWithTheLookFrozen) {
    auto* slide = w.item<Slide>("Slide", StatusItem::RELEASE);
    slide->typeItem = TypeItem::SLIDEMAP1;
    eng::GameObject* path = w.world.createObject("SlidePath", &w.map()->gameObject());
    // Two path points are made, at (0, 5, 10) and (0, 1, 20). The ride has to end on the second.
    for (int i = 0; i < 2; ++i)
        w.world.createObject("P" + std::to_string(i), path)->transform().setPosition({0, 5.0f - 4 * i, 10.0f + 10 * i});
    slide->pathObj = path;
    PlayerMovement* p = w.player();
    p->transform().setPosition({0, 5, 0});
    // Kept so the end of the ride can be shown to put the camera target back exactly where it was.
    const eng::Vec3 eye = p->camTarget->transform().localPosition();
    w.use(*slide);
    EXPECT_TRUE(p->setCamControl->moveCamPath);
    EXPECT_TRUE(p->pathMover->isMoving());
    w.seconds(1);
    EXPECT_TRUE(p->setCamControl->moveCamPath);
    // The cap makes a ride that never ends fail the next check instead of hanging the run.
    int frames = 0;
    while (p->pathMover->isMoving() && frames++ < 600) w.frames(1);
    EXPECT_FALSE(p->pathMover->isMoving());
    EXPECT_FALSE(p->setCamControl->moveCamPath);
    EXPECT_NEAR(glm::length(p->transform().position() - eng::Vec3{0, 1, 20}), 0, 1e-3);
    EXPECT_EQ(p->camTarget->transform().localPosition(), eye);
    EXPECT_EQ(p->setCamControl->tempCamTarget, (eng::Vec2{6, 440}));
}

TEST_F(PuzzleTest, TheColourFloorTellsWhetherTheTileMatchesTheSign) {
    auto [tile, body] = colourFloor(2);
    // The sign asks for 2, so tile 1 must give false and tile 2 true. The handler writes its
    // answer to the map, where other parts read it.
    tile->id = 1;
    tile->onTriggerStay(*body);
    EXPECT_FALSE(w.map()->miniGameTrue);
    tile->id = 2;
    tile->onTriggerStay(*body);
    EXPECT_TRUE(w.map()->miniGameTrue);
}

TEST_F(PuzzleTest, TheRightColourLiftsTheCageOnceAndAWrongOneLaterKeepsItUp) {
    auto [tile, body] = colourFloor(2);
    eng::Transform* cage = w.part("Cage", {0, 0, 0});
    MiniGame g;
    g.moveObj = cage;
    g.rotations = Rotation::MOVEY;
    g.rotation = 3;
    w.map()->miniGames = {g};
    auto* reward = cage->gameObject().addComponent<ColourFloorReward>();
    tile->id = 1;
    tile->onTriggerStay(*body);
    // Long enough for a full lift, so a height of 0 means that none was started.
    w.seconds(2.5);
    EXPECT_EQ(cage->localPosition().y, 0) << "a wrong colour opens nothing";
    // Sounds are counted from here, so the single extra one must come from the right colour.
    const size_t soundsBefore = w.sounds().size();
    tile->id = 2;
    tile->onTriggerStay(*body);
    w.seconds(2.5);
    EXPECT_NEAR(cage->localPosition().y, 3, 1e-3);
    ASSERT_EQ(w.sounds().size(), soundsBefore + 1);
    EXPECT_EQ(w.sounds().back(), "CompletedColor");
    EXPECT_TRUE(reward->opened);
    EXPECT_FALSE(reward->enabled()) << "an open cage stops watching the floor";
    // Goes from wrong to right again. The reward has disabled itself by now, so the fresh match
    // must neither move the cage nor add a sound.
    tile->id = 1;
    tile->onTriggerStay(*body);
    tile->id = 2;
    tile->onTriggerStay(*body);
    w.seconds(2.5);
    EXPECT_NEAR(cage->localPosition().y, 3, 1e-3) << "stepping off and back lifts it no further";
    EXPECT_EQ(w.sounds().size(), soundsBefore + 1);
}

}  // namespace
