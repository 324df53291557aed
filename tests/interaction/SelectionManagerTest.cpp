/*
 * Checks what happens when the player looks at an item and uses it. A table runs through
 * combinations of status, kind and button, comparing the sounds heard, whether the item is hidden,
 * and the counters it changes. Further tests cover the pause between uses, the view ray that sets
 * the selection and shows the use button, and the tutorial key. The last group covers toys as
 * payment: the take and grant arithmetic on its own, then doors that spend toys, offer an
 * advertisement or open without one. Tests that call Shooting directly need a selection first, set
 * by hand or by the ray.
 */
#include "interaction/SelectionManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "InteractionWorld.h"
#include "platform/Log.h"
#include "platform/analytics/Analytics.h"
#include "services/ManagerAds.h"

namespace {

using Sounds = std::vector<std::string>;

// Holds no world, so a test can build one itself, or several in a row as the table test does.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
};

// Status × kind → effect: every row of the use dispatch from a fresh world.
TEST_F(SelectionTest, EachStatusAndKindRunsItsAction) {
    // One row of the table. given prepares the world and the item before the use; sounds is the
    // complete expected list in order, so an extra sound fails too; hidden is compared both ways,
    // so a row with false also demands that the item stays active; check runs last.
    struct Case {
        const char* what;
        StatusItem status;
        TypeItem kind;
        TypeButton button;
        std::function<void(InteractionWorld&, Items&)> given;
        Sounds sounds;
        bool hidden;
        std::function<void(InteractionWorld&, Items&)> check;
    };
    auto nothing = [](InteractionWorld&, Items&) {};
    // Gives the item an id and the player one key of that id. The per-id count and the general
    // count in slot 0 are both set, because a key switch lowers both.
    auto withKey = [](int id) { return [id](InteractionWorld& w, Items& it) { it.id = id; w.gc->numberKeys[id].number = 1; w.gc->theNumberOfItems[0].number = 1; }; };
    // Opening needs something to move, so the door gets a single leaf and an upward or downward
    // direction.
    auto door = [](InteractionWorld& w, Items& it) {
        it.animMove = {w.part("Leaf", {0, 0, 0})};
        it.movePosition = MovePosition::MOVEY;
    };
    const Case cases[] = {
        {"key 2", StatusItem::PICK, TypeItem::KEY, TypeButton::NONE, [](InteractionWorld&, Items& it) { it.id = 2; },
         {"OrangeKeyCard", "PickKey"}, true,
         [](InteractionWorld& w, Items&) {
             EXPECT_EQ(w.items(1), 1);
             EXPECT_EQ(w.keys(2), 1);
             // The key is counted under its own id, so the neighbouring id stays at 0.
             EXPECT_EQ(w.keys(1), 0);
         }},
        {"key 3", StatusItem::PICK, TypeItem::KEY, TypeButton::NONE, [](InteractionWorld&, Items& it) { it.id = 3; },
         {"PickKey", "PickKey"}, true, [](InteractionWorld& w, Items&) { EXPECT_EQ(w.keys(3), 1); }},
        {"key 0 has no voice", StatusItem::PICK, TypeItem::KEY, TypeButton::NONE, nothing, {}, true,
         [](InteractionWorld& w, Items&) { EXPECT_EQ(w.keys(0), 1); }},
        {"tutorial key", StatusItem::PICK, TypeItem::KEY, TypeButton::NONE,
         [](InteractionWorld& w, Items& it) {
             it.id = 2;
             // With TUTORIAL at 0 the same key that gave two sounds above gives four. The popup is
             // open and the look pad off beforehand, so the checks can see both being switched
             // back.
             Prefs::TUTORIAL = 0;
             w.ui->popupTutorialUse->setActive(true);
             w.lookPad->setActive(false);
         },
         {"OrangeKeyCard", "PickKey", "FirstKeyCard", "PickKey"}, true,
         [](InteractionWorld& w, Items&) {
             EXPECT_FALSE(w.ui->popupTutorialUse->activeSelf());
             EXPECT_TRUE(w.lookPad->activeSelf());
             EXPECT_FALSE(w.useButton->activeSelf());
             EXPECT_EQ(Prefs::TB_CLICK_KEY_TUTORIALS, 1);
             EXPECT_EQ(eng::Analytics::of(w.world).count("CLICK_KEY_TUTORIALS"), 1);
         }},
        {"egg", StatusItem::PICK, TypeItem::EGGS, TypeButton::NONE, nothing, {"PickEgg", "PickKey"}, true,
         [](InteractionWorld& w, Items&) { EXPECT_EQ(w.items(2), 1); }},
        {"phone", StatusItem::PICK, TypeItem::PHONE, TypeButton::NONE,
         [](InteractionWorld& w, Items& it) {
             // Starts at 1 so that the drop to 0 is visible. The battery rows below move the same
             // value up by one each, from 0 to 3.
             Prefs::SAVE_DRONECONTROL = 1;
             it.setActiveCondition = {w.hidden("DroneRoom", &w.map()->gameObject())};
         },
         {"ClickPhone", "PickKey"}, true,
         [](InteractionWorld&, Items& it) {
             EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 0);
             EXPECT_TRUE(it.setActiveCondition[0]->activeSelf());
         }},
        {"first battery", StatusItem::PICK, TypeItem::BATTERIES, TypeButton::NONE, nothing, {"FirstBattery", "PickKey"}, true,
         [](InteractionWorld&, Items&) { EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 1); }},
        {"second battery", StatusItem::PICK, TypeItem::BATTERIES, TypeButton::NONE,
         [](InteractionWorld&, Items&) { Prefs::SAVE_DRONECONTROL = 1; }, {"SecondBattery", "PickKey"}, true,
         [](InteractionWorld&, Items&) { EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 2); }},
        {"third battery", StatusItem::PICK, TypeItem::BATTERIES, TypeButton::NONE,
         [](InteractionWorld&, Items&) { Prefs::SAVE_DRONECONTROL = 2; }, {}, true,
         [](InteractionWorld&, Items&) { EXPECT_EQ(Prefs::SAVE_DRONECONTROL, 3); }},
        {"blade", StatusItem::PICK, TypeItem::SWORD, TypeButton::NONE, nothing, {"PickSword", "PickKey"}, true,
         [](InteractionWorld& w, Items&) { EXPECT_EQ(w.map()->numberSword, 1); }},
        {"paper", StatusItem::PICK, TypeItem::PAPERMAP1, TypeButton::NONE, nothing, {"OpenPaper"}, false,
         [](InteractionWorld& w, Items&) { EXPECT_TRUE(w.ui->paperMap1->activeSelf()); }},
        {"door without a key", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonNotKeyDoor, door, {"VoiceWow"}, false,
         [](InteractionWorld&, Items& it) {
             // canPickUp marks the door as opened, and its collider goes off with it.
             EXPECT_TRUE(it.canPickUp);
             EXPECT_FALSE(it.boxCollider->enabled());
         }},
        {"opened door", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonNotKeyDoor,
         [door](InteractionWorld& w, Items& it) {
             door(w, it);
             // An already opened door still plays its sound, but the collider stays on, which
             // shows that the opening steps were not run a second time.
             it.canPickUp = true;
         },
         {"VoiceWow"}, false, [](InteractionWorld&, Items& it) { EXPECT_TRUE(it.boxCollider->enabled()); }},
        {"key door, no key", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor,
         [door](InteractionWorld& w, Items& it) {
             door(w, it);
             // The id is set without any key of that id, so the door refuses, shows the
             // advertisement offer and stays unopened.
             it.id = 1;
             it.adsObjToys = w.hidden("Offer", &w.map()->gameObject());
         },
         {"NotOpenDoorKey"}, false,
         [](InteractionWorld&, Items& it) {
             EXPECT_TRUE(it.adsObjToys->activeSelf());
             EXPECT_FALSE(it.canPickUp);
         }},
        {"key door with its key", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor,
         [door, withKey](InteractionWorld& w, Items& it) {
             door(w, it);
             withKey(1)(w, it);
             // The arrow starts out active, so finding it off shows that opening the door cleared
             // the hint.
             it.arrowTutorialsKey = w.world.createObject("Arrow", &w.map()->gameObject());
         },
         {"OpenDoorKey"}, false,
         [](InteractionWorld& w, Items& it) {
             EXPECT_TRUE(it.canPickUp);
             EXPECT_EQ(w.keys(1), 1);  // a door key is not used up
             EXPECT_FALSE(it.arrowTutorialsKey->activeSelf());
         }},
        {"the first key door", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonKeyDoor,
         [door, withKey](InteractionWorld& w, Items& it) {
             door(w, it);
             // The door with id 0 is heard three times, where the door with id 1 above is heard
             // once.
             withKey(0)(w, it);
         },
         {"OpenDoorKey", "FirstDoor", "OpenDoorKey"}, false, nothing},
        {"slider", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonMoveObj, door, {"VoiceWow"}, false,
         [](InteractionWorld&, Items& it) { EXPECT_TRUE(it.canPickUp); }},
        {"double door", StatusItem::ANIM, TypeItem::NONE, TypeButton::ButtonRotation,
         [](InteractionWorld& w, Items& it) {
             // Both leaves belong to one item, so a single use has to serve the pair.
             it.animMove = {w.part("L", {0, 0, 0}), w.part("R", {1, 0, 0})};
             it.movePosition = MovePosition::ROTATIONY;
         },
         {"OpenDoorNotKey"}, false, [](InteractionWorld&, Items& it) { EXPECT_TRUE(it.canPickUp); }},
        {"planks without the blade", StatusItem::RELEASE, TypeItem::WOOD, TypeButton::NONE, nothing, {"NotOpenDoorKey"}, false, nothing},
        {"planks with the blade", StatusItem::RELEASE, TypeItem::WOOD, TypeButton::NONE,
         [](InteractionWorld& w, Items&) { w.map()->numberSword = 1; }, {"CutWood"}, true, nothing},
        {"toy", StatusItem::ITEMFUTILE, TypeItem::NONE, TypeButton::NONE,
         [](InteractionWorld& w, Items& it) {
             it.id = 1;
             // Switched on first, otherwise the check that taking the toy hides the button would
             // prove nothing.
             w.useButton->setActive(true);
         },
         {"CollectItem"}, false,
         [](InteractionWorld& w, Items& it) {
             EXPECT_EQ(w.gm->dataItemFutile[1].number, 1);
             // The toy is marked for destruction rather than deactivated. It is therefore still
             // active right after the use, and the row expects hidden to be false.
             EXPECT_TRUE(it.gameObject().isDestroyPending());
             EXPECT_FALSE(w.useButton->activeSelf());
         }},
        {"key switch with its key", StatusItem::SETACTIVE, TypeItem::NONE, TypeButton::ButtonKeyDoor,
         [withKey](InteractionWorld& w, Items& it) {
             withKey(2)(w, it);
             it.setActiveCondition = {w.hidden("Bridge", &w.map()->gameObject())};
         },
         {"OpenDoorKey"}, false,
         [](InteractionWorld& w, Items& it) {
             // Unlike a key door, a key switch spends its key: both counts go from 1 to 0.
             EXPECT_EQ(w.keys(2), 0);
             EXPECT_EQ(w.items(0), 0);
             EXPECT_TRUE(it.setActiveCondition[0]->activeSelf());
             EXPECT_FALSE(it.boxCollider->enabled());
             EXPECT_EQ(it.lampMaterial()->emissionColor, eng::Color::green());
         }},
        {"key switch without its key", StatusItem::SETACTIVE, TypeItem::NONE, TypeButton::ButtonKeyDoor,
         [](InteractionWorld&, Items& it) { it.id = 2; }, {"NotOpenDoorKey"}, false,
         [](InteractionWorld&, Items& it) { EXPECT_TRUE(it.boxCollider->enabled()); }},
        {"nothing to do", StatusItem::NONE, TypeItem::KEY, TypeButton::NONE, nothing, {}, false, nothing},
        {"a sign", StatusItem::SHOWCONDITION, TypeItem::KEY, TypeButton::NONE, nothing, {}, false, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps counters, sounds and open popups from leaking into the
        // next one.
        InteractionWorld w;
        Items* it = w.item("Thing", c.status);
        it->typeItem = c.kind;
        it->typeButton = c.button;
        c.given(w, *it);
        w.use(*it);
        EXPECT_EQ(w.sounds(), c.sounds);
        EXPECT_EQ(!it->gameObject().activeSelf(), c.hidden);
        c.check(w, *it);
    }
}

TEST_F(SelectionTest, ASecondKeySwitchOfTheSameIdFindsNoKey) {
    InteractionWorld w;
    // One key for two switches of the same id: the first spends it, so the second must refuse.
    w.gc->numberKeys[2].number = 1;
    w.gc->theNumberOfItems[0].number = 1;
    Items* a = w.item("SwitchA", StatusItem::SETACTIVE);
    Items* b = w.item("SwitchB", StatusItem::SETACTIVE);
    for (Items* s : {a, b}) {
        s->typeButton = TypeButton::ButtonKeyDoor;
        s->id = 2;
    }
    w.use(*a);
    w.use(*b);
    EXPECT_EQ(w.sounds(), (Sounds{"OpenDoorKey", "NotOpenDoorKey"}));
    EXPECT_EQ(w.keys(2), 0);
}

TEST_F(SelectionTest, AToyIsLoggedOnceOnTheFirstMap) {
    InteractionWorld w;
    // The event name depends on the level and on the toy: level 0 reports Map1 and id 3 reports
    // TOY4, both one higher than the stored index.
    Prefs::LEVEL = 0;
    for (int i = 0; i < 2; ++i) {
        Items* toy = w.item("Toy" + std::to_string(i), StatusItem::ITEMFUTILE);
        toy->id = 3;
        w.use(*toy);
    }
    EXPECT_EQ(eng::Analytics::of(w.world).count("PickUp_TOY4_Map1"), 1);
    // The saved flag is what stops a repeat: the first toy sets it to 1, and the second toy of the
    // same id then logs nothing.
    EXPECT_EQ(Prefs::TB_PICKUP_TOY4_MAP1, 1);
}

TEST_F(SelectionTest, ASecondUseWithinHalfASecondDoesNothing) {
    InteractionWorld w;
    Items* panel = w.item("Wall", StatusItem::SETACTIVE);
    panel->typeButton = TypeButton::ButtonKeyDoor;  // no key: each use is heard
    // The selection is set by hand, without aiming the camera. It is set again before each later
    // use because the ray runs on every frame and clears it when nothing is in view.
    w.sel->_selection = &panel->transform();
    w.sel->Shooting();
    w.frames(10);
    w.sel->_selection = &panel->transform();
    w.sel->Shooting();
    EXPECT_EQ(w.sounds().size(), 1u);
    // canDrop stays true while the pause lasts, and a use during that time is dropped without a
    // sound.
    EXPECT_TRUE(w.sel->canDrop);
    w.frames(21);  // 0.5 s after the first use
    EXPECT_FALSE(w.sel->canDrop);
    w.sel->_selection = &panel->transform();
    w.sel->Shooting();
    EXPECT_EQ(w.sounds().size(), 2u);
}

// The view ray: the button is up on the frame the view rests on an item and
// gone the frame after the view leaves it.
TEST_F(SelectionTest, TheUseButtonFollowsTheView) {
    InteractionWorld w;
    // The crate stands 5 units along +Z at camera height, so a rotation of 0 faces it and a yaw of
    // 90 looks away.
    Items* it = w.item("Crate", StatusItem::PICK, {0, 1, 5});
    it->typeItem = TypeItem::EGGS;
    w.camera->transform().setPosition({0, 1, 0});
    w.camera->transform().setRotation(eng::eulerToQuat({0, 90, 0}));  // looking along +X: nothing there
    w.frames(2);
    EXPECT_FALSE(w.useButton->activeSelf());
    EXPECT_EQ(w.sel->_selection.get(), nullptr);

    w.camera->transform().setRotation(eng::eulerToQuat({0, 0, 0}));
    w.frames(1);
    EXPECT_TRUE(w.useButton->activeSelf());
    EXPECT_EQ(w.sel->_selection.get(), &it->transform());

    w.camera->transform().setRotation(eng::eulerToQuat({0, 90, 0}));
    w.frames(1);
    EXPECT_FALSE(w.useButton->activeSelf());
    EXPECT_EQ(w.sel->_selection.get(), nullptr);

    // Too far for the ray.
    it->transform().setPosition({0, 1, 12});
    // The view points straight at the crate again, so at 12 units only the distance can keep the
    // button hidden; at 5 units it was found.
    w.camera->transform().setRotation(eng::eulerToQuat({0, 0, 0}));
    w.frames(2);
    EXPECT_FALSE(w.useButton->activeSelf());

    // H uses what the view rests on.
    it->transform().setPosition({0, 1, 5});
    // One frame lets the ray select the crate again before the key is pressed, as the press acts
    // on the current selection.
    w.frames(1);
    w.world.input().pressKey(eng::Key::H);
    w.frames(1);
    EXPECT_FALSE(it->gameObject().activeSelf());
    EXPECT_EQ(w.items(2), 1);
}

TEST_F(SelectionTest, TheTutorialKeyFreezesThePlayerUntilItIsTaken) {
    InteractionWorld w;
    Prefs::TUTORIAL = 0;
    Items* key = w.item("FirstKey", StatusItem::PICK, {0, 1, 5});
    key->typeItem = TypeItem::KEY;
    // This mark makes merely looking at the key open the tutorial popup and switch the look pad
    // off.
    key->checkTallybox = CheckTallybox::KEYTUTORIALS;
    w.camera->transform().setPosition({0, 1, 0});
    // A drag is left in progress so the test can see it zeroed. Otherwise the view could go on
    // turning while the player is meant to be held still.
    w.ui->fixedTouchField->TouchDist = {5, 5};
    w.frames(1);
    EXPECT_TRUE(w.ui->popupTutorialUse->activeSelf());
    EXPECT_FALSE(w.lookPad->activeSelf());
    EXPECT_TRUE(w.useButton->activeSelf());
    EXPECT_EQ(w.ui->fixedTouchField->TouchDist, (eng::Vec2{0, 0}));
    // Taking the key is what ends the freeze: the popup closes and the look pad returns.
    w.sel->Shooting();
    EXPECT_FALSE(w.ui->popupTutorialUse->activeSelf());
    EXPECT_TRUE(w.lookPad->activeSelf());
    EXPECT_FALSE(key->gameObject().activeSelf());
}

TEST_F(SelectionTest, ToyPaymentTakesAtMostTwoOfEachKindInOnePass) {
    // The kinds are walked once in order, with at most two taken from each until the cost is met.
    // For {3, 3, 2} and a cost of 8 that is 2 + 2 + 2 = 6, two short. For {1, 3} and a cost of 2
    // it is one from each, leaving {0, 2}. A cost of 0 takes nothing.
    struct Case {
        std::vector<int32_t> held;
        int32_t cost;
        int32_t taken;
        std::vector<int32_t> left;
    } cases[] = {
        {{3, 3, 2}, 8, 6, {1, 1, 0}},  // the pass runs out before the price
        {{2, 2, 2, 2, 2}, 8, 8, {0, 0, 0, 0, 2}},
        {{5, 0, 0}, 3, 2, {3, 0, 0}},
        {{1, 1, 1, 1, 1}, 4, 4, {0, 0, 0, 0, 1}},
        {{1, 3}, 2, 2, {0, 2}},
        {{4, 4}, 0, 0, {4, 4}},
    };
    for (const Case& c : cases) {
        std::vector<SaveItemFutile> kinds;
        for (size_t i = 0; i < c.held.size(); ++i) kinds.push_back({static_cast<int32_t>(i), c.held[i]});
        // The result is the number really taken, which can be below the cost, and the counts are
        // changed in place.
        EXPECT_EQ(SelectionManager::takeToys(kinds, c.cost), c.taken) << "cost " << c.cost;
        for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(kinds[i].number, c.left[i]) << "cost " << c.cost << " kind " << i;
    }
}

TEST_F(SelectionTest, AnAdvertisementGrantsUpToTwoToysOfEachKindInOrder) {
    // Granting follows the same walk: 3 toys over five kinds become 2 + 1, and 8 toys over two
    // kinds stop at 2 + 2, so the other four are not granted.
    struct Case {
        size_t kinds;
        int32_t count;
        std::vector<int32_t> after;
    } cases[] = {{5, 8, {2, 2, 2, 2, 0}}, {5, 3, {2, 1, 0, 0, 0}}, {2, 8, {2, 2}}, {3, 0, {0, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<SaveItemFutile> kinds(c.kinds);
        const int32_t granted = SelectionManager::grantToys(kinds, c.count);
        int32_t sum = 0;
        for (size_t i = 0; i < kinds.size(); ++i) {
            EXPECT_EQ(kinds[i].number, c.after[i]) << "count " << c.count << " kind " << i;
            sum += kinds[i].number;
        }
        // The kinds start at zero, so the sum of the counts must equal the number reported as
        // granted.
        EXPECT_EQ(granted, sum);
    }
}

// Sets up a door priced at 8 toys, a player holding 3, 3 and 2 of three kinds, and a toy machine
// and an offer beside the door. The tests vary SAVE_TOYS, the saved total the door is paid from,
// and whether a key is needed as well.
class ToyDoorTest : public SelectionTest {
protected:
    InteractionWorld w;
    Items* door = nullptr;
    void SetUp() override {
        SelectionTest::SetUp();
        w.map()->toysMax = 8;
        w.gm->dataItemFutile = {{0, 3}, {1, 3}, {2, 2}};
        // Adds a picture and a count for the third kind, since the tests read index 2 of both
        // lists.
        w.ui->itemFutile.push_back(w.world.createObject("Toy2")->addComponent<eng::Image>());
        w.ui->txtItemFutile.push_back(w.world.createObject("Count2")->addComponent<eng::Text>());
        // Starting from white makes any picture turned grey stand out.
        for (auto& img : w.ui->itemFutile) img->color = eng::Color::white();
        door = w.item("ToyDoor", StatusItem::ANIM);
        door->typeButton = TypeButton::ButtonNotKeyDoor;
        door->animMove = {w.part("Leaf", {0, 0, 0})};
        door->movePosition = MovePosition::MOVEY;
        door->objToys = w.world.createObject("ToyMachine", &w.map()->gameObject());
        door->adsObjToys = w.hidden("Offer", &w.map()->gameObject());
    }
};

TEST_F(ToyDoorTest, PaysEightWithThreeThreeTwo) {
    // The saved total equals the price, so the door opens and the total falls to 0. The counts per
    // kind follow the one-pass rule: 3, 3, 2 become 1, 1, 0, and only the kind that reaches 0
    // turns grey.
    Prefs::SAVE_TOYS = 8;
    w.use(*door);
    EXPECT_EQ(Prefs::SAVE_TOYS, 0);
    EXPECT_EQ(w.gm->dataItemFutile[0].number, 1);
    EXPECT_EQ(w.gm->dataItemFutile[1].number, 1);
    EXPECT_EQ(w.gm->dataItemFutile[2].number, 0);
    EXPECT_EQ(w.ui->itemFutile[0]->color, eng::Color::white());
    EXPECT_EQ(w.ui->itemFutile[1]->color, eng::Color::white());
    EXPECT_EQ(w.ui->itemFutile[2]->color, eng::Color::grey());
    EXPECT_EQ(w.ui->txtItemFutile[2]->text, "0");
    EXPECT_FALSE(door->objToys->activeSelf());
    EXPECT_FALSE(door->adsObjToys->activeSelf());
    EXPECT_TRUE(door->canPickUp);
}

TEST_F(ToyDoorTest, ShortOfToysOffersTheAdvertisementAndAWatchedOneOpensIt) {
    // 5 is below the price of 8, so the use only shows the offer: neither the total nor the counts
    // may change.
    Prefs::SAVE_TOYS = 5;
    w.use(*door);
    EXPECT_TRUE(door->adsObjToys->activeSelf());
    EXPECT_EQ(Prefs::SAVE_TOYS, 5);
    EXPECT_EQ(w.gm->dataItemFutile[0].number, 3);
    EXPECT_FALSE(door->canPickUp);

    // Called directly to stand for a finished advertisement. This path clears the saved total and
    // all three kinds whatever was held, then removes the machine and the door.
    w.sel->ShowRewardsDoor(*door);
    EXPECT_EQ(Prefs::SAVE_TOYS, 0);
    for (auto& k : w.gm->dataItemFutile) EXPECT_EQ(k.number, 0);
    for (auto& img : w.ui->itemFutile) EXPECT_EQ(img->color, eng::Color::grey());
    EXPECT_FALSE(door->objToys->activeSelf());
    EXPECT_FALSE(door->gameObject().activeSelf());
}

TEST_F(ToyDoorTest, AWatchedAdvertisementAtADoorThatAlsoNeedsAKeyGrantsTheToys) {
    // Needing a key as well turns the reward round: the toys are granted instead of cleared, and
    // the door is not marked as opened.
    door->haveKey = true;
    w.map()->toys = w.world.createObject("ToySign", &w.map()->gameObject());
    auto* sign = w.world.createObject("Text", w.map()->toys.get())->addComponent<eng::Text>();
    Prefs::SAVE_TOYS = 2;
    w.sel->ShowRewardsDoor(*door);
    EXPECT_EQ(Prefs::SAVE_TOYS, 8);
    // The counts are replaced, not added to: 3, 3, 2 become 2, 2, 2, while the saved total goes to
    // the full 8 that the sign shows.
    EXPECT_EQ(w.gm->dataItemFutile[0].number, 2);
    EXPECT_EQ(w.gm->dataItemFutile[1].number, 2);
    EXPECT_EQ(w.gm->dataItemFutile[2].number, 2);
    for (auto& img : w.ui->itemFutile) EXPECT_EQ(img->color, eng::Color::white());
    EXPECT_EQ(sign->text, "8/8Toys");
    EXPECT_FALSE(door->gameObject().activeSelf());
    // The machine stays in place here, unlike at the door without a key, where it was switched
    // off.
    EXPECT_TRUE(door->objToys->activeSelf());
    EXPECT_FALSE(door->canPickUp);
}

TEST_F(SelectionTest, APlainAdvertisementDoorClearsTheCountsAndOpensAtOnce) {
    InteractionWorld w;
    Items* door = w.item("AdsDoor", StatusItem::ANIM);
    door->typeButton = TypeButton::ButtonDoorAds;
    eng::Transform* leaf = w.part("Leaf", {0, 0, 0});
    door->animMove = {leaf};
    door->movePosition = MovePosition::MOVEX;
    door->distanceMove = 2;
    door->id = 1;
    door->setActiveCondition = {w.world.createObject("Arrow", &w.map()->gameObject())};
    // Slots 0 and 4 and the key count for the door's id are filled so that each can be seen
    // dropping to 0.
    w.gc->theNumberOfItems[0].number = 2;
    w.gc->theNumberOfItems[4].number = 1;
    w.gc->numberKeys[1].number = 1;
    // Cleared first, so that true afterwards can only come from the reward call.
    w.gc->showRewards = false;
    w.sel->ShowRewardsDoor(*door);
    EXPECT_EQ(w.sounds(), (Sounds{"OpenDoor"}));
    EXPECT_TRUE(w.gc->showRewards);
    EXPECT_EQ(w.items(0), 0);
    EXPECT_EQ(w.items(4), 0);
    EXPECT_EQ(w.keys(1), 0);
    EXPECT_FALSE(door->setActiveCondition[0]->activeSelf());
    EXPECT_FALSE(door->gameObject().activeSelf());
    w.seconds(1.6);
    // A move along X by a distanceMove of 2 goes in the negative direction, from 0 to -2.
    EXPECT_NEAR(leaf->localPosition().x, -2, 1e-4);  // the leaf is not the door's child: it still moves
}

}  // namespace

namespace {

// With advertisements switched off the door opens without one (the watched
// advertisement is played through the real program in map3_items).
TEST_F(SelectionTest, AnAdvertisementDoorOpensAtOnceWhenAdvertisementsAreOff) {
    InteractionWorld w;
    auto* ads = w.world.createObject("Ads")->addComponent<ManagerAds>();
    // With this set, an ordinary use of the door is enough: it is hidden and showRewards is set in
    // the same call, with no separate call to ShowRewardsDoor by the test.
    ads->checkNotShowAds = true;
    Items* door = w.item("AdsDoor", StatusItem::ANIM);
    door->typeButton = TypeButton::ButtonDoorAds;
    w.use(*door);
    EXPECT_FALSE(door->gameObject().activeSelf());
    EXPECT_TRUE(w.gc->showRewards);
}

}  // namespace
