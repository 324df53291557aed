/*
 * Checks how a coloured key looks and what using it does, then how eggs are placed in a nest. Each
 * test builds its items in an interaction world, uses them, and steps simulated time to look just
 * before and just after a timed change. The egg fixture extends the key fixture with a stocked egg
 * counter and a hidden hand that the last egg reveals, so its test depends on the uses happening
 * in order.
 */
#include "interaction/Key.h"

#include <gtest/gtest.h>

#include "InteractionWorld.h"
#include "interaction/Egg.h"
#include "platform/Log.h"
#include "platform/physics/SphereCollider.h"

namespace {

using Sounds = std::vector<std::string>;

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
    InteractionWorld w;
};

TEST_F(KeyTest, AKeyTakesItsColourByIdOnBodyAndGlow) {
    Key* k = w.item<Key>("Key", StatusItem::PICK);
    k->id = 1;
    // The id indexes this list: id 1 picks the middle entry, so neither the red before it nor the
    // green after it may show up.
    k->colorKey = {eng::Color::red(), {0.6f, 0.2f, 1, 1}, eng::Color::green()};
    Key* plain = w.item<Key>("Plain", StatusItem::PICK);
    w.frames(1);
    ASSERT_NE(k->materialKey.get(), nullptr);
    EXPECT_EQ(k->materialKey->color, (eng::Color{0.6f, 0.2f, 1, 1}));
    EXPECT_EQ(k->materialKey->emissionColor, (eng::Color{0.6f, 0.2f, 1, 1}));
    EXPECT_EQ(plain->materialKey.get(), nullptr);
    // The shared material must stay white, or colouring one key would tint other items drawn with
    // it.
    EXPECT_EQ(w.bodyShared.color, eng::Color::white());
}

TEST_F(KeyTest, TheCutAwayFreezesTheLookForTwoPointThreeSeconds) {
    Key* k = w.item<Key>("Key", StatusItem::PICK);
    k->typeItem = TypeItem::KEY;
    k->checkSetActiveCam = true;
    k->setAciveObj = w.hidden("CutAwayCam", &w.map()->gameObject());
    k->setActiveCondition = {w.hidden("Peeker", &w.map()->gameObject())};
    SetCamControl* look = w.player()->setCamControl.get();
    w.use(*k);
    EXPECT_FALSE(k->gameObject().activeSelf());
    EXPECT_TRUE(k->setAciveObj->activeSelf());
    EXPECT_TRUE(k->setActiveCondition[0]->activeSelf());
    EXPECT_FALSE(look->enabled());
    // 2.25 s and then 0.1 s more place the two checks on either side of the 2.3 s release.
    w.seconds(2.25);
    EXPECT_FALSE(look->enabled());
    w.seconds(0.1);
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(k->setAciveObj->activeSelf());
}

class EggTest : public KeyTest {
protected:
    Egg* nest = nullptr;
    eng::GameObject* hand = nullptr;
    void SetUp() override {
        KeyTest::SetUp();
        w.templates.builders["egg"] = [] {
            auto e = std::make_unique<eng::GameObject>("FlyingEgg");
            e->setTag("Items");
            e->addComponent<eng::SphereCollider>();
            return e;
        };
        TheNumberOfItems& eggs = w.gc->theNumberOfItems[2];
        eggs.itemPrefab.path = "egg";
        // Two eggs are held and two are wanted, so the second use is both the last egg in hand and
        // the one that completes the nest.
        eggs.number = 2;
        eggs.quantityToReach = 2;
        nest = w.item<Egg>("Nest", StatusItem::RELEASE, {5, 1, 5});
        nest->typeItem = TypeItem::EGGS;
        hand = w.hidden("Hand", &w.map()->gameObject());
        hand->transform().setPosition({0, 1, 0});
        nest->handKey = hand;
    }
};

TEST_F(EggTest, EggsGoInOneAtATimeAndTheLastBringsTheHand) {
    w.use(*nest);
    EXPECT_EQ(w.sounds(), (Sounds{"SendEgg"}));
    EXPECT_EQ(w.items(2), 1);
    EXPECT_FALSE(nest->boxCollider->enabled());
    eng::GameObject* flying = w.world.find("FlyingEgg");
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->tag(), "Untagged");
    EXPECT_FALSE(flying->getComponent<eng::SphereCollider>()->enabled());
    // By now the flight is over: the nest takes input again, and the wanted count has gone from 2
    // to 1.
    w.seconds(0.55);
    EXPECT_TRUE(nest->boxCollider->enabled());
    EXPECT_EQ(w.gc->theNumberOfItems[2].quantityToReach, 1);
    EXPECT_EQ(w.world.find("FlyingEgg"), nullptr);
    EXPECT_FALSE(hand->activeSelf());

    // Cleared first so that finding it true later proves the last egg set it.
    w.gc->showRewards = false;
    w.use(*nest);
    // Checks at 0.45 s and 0.55 s show that the reward waits for the egg to arrive and does not
    // start with the use.
    w.seconds(0.45);
    EXPECT_EQ(w.sounds().back(), "SendEgg");
    w.seconds(0.1);
    EXPECT_EQ(w.sounds().back(), "CollectKey");
    EXPECT_FALSE(nest->boxCollider->enabled());
    EXPECT_TRUE(w.gc->showRewards);
    EXPECT_TRUE(hand->activeSelf());
    w.seconds(1.1);
    EXPECT_NEAR(hand->transform().position().x, 3, 1e-3);

    w.use(*nest);  // no eggs left
    EXPECT_EQ(w.sounds().back(), "NotOpenDoorKey");
}

}  // namespace
