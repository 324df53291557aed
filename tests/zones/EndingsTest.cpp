/*
 * Drives the zones that finish a map, and one camera tour, through their timed sequences in a
 * playing game. Each test puts a zone under the current map, fills in its references, calls Enter
 * by hand with the player, then advances the clock to just before and just after the expected
 * moments. The endings are judged by inGame turning false and the saved level becoming 1; the tour
 * must give the player's view back. Times count from the entry, and objects under the map vanish
 * with it, so several are held through a Ref.
 */
#include <gtest/gtest.h>

#include "core/CoreWorld.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "zones/BoxCamMap3.h"
#include "zones/BoxCheckEndGame.h"
#include "zones/BoxCheckMoveEvelator.h"
#include "zones/BoxEndGame.h"

namespace {

class EndingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // Saved values are reset so that a LEVEL of 1 after an ending, or a tour that plays, owes
        // nothing to an earlier test.
        Prefs::LEVEL = 0;
        Prefs::LEVEL_END = 0;
        Prefs::CHECKCAM_MAP3 = 0;
        w.gc->PlayChapter(0);
        ASSERT_TRUE(w.map());
        ASSERT_TRUE(w.player());
    }
    // A zone object with its trigger box, inside the map so it goes with it.
    template <class Zone>
    Zone* zone(const char* name) {
        eng::GameObject* o = addChildAt(w.map()->gameObject(), name, {0, 0, 0});
        o->addComponent<eng::BoxCollider>()->isTrigger = true;
        return o->addComponent<Zone>();
    }
    eng::GameObject* object(const char* name, bool active) {
        eng::GameObject* o = addChildAt(w.map()->gameObject(), name, {0, 0, 0});
        o->setActive(active);
        return o;
    }
    // Zones here switch their box off when the player sets them off, so this tells a used zone
    // from an unused one.
    bool boxOn(eng::Component* z) { return z->gameObject().getComponent<eng::BoxCollider>()->enabled(); }
    // Runs until `t` seconds after the entry frame.
    void until(double t) {
        // Steps only the difference, so times must rise within a sequence: until(0.45) then
        // until(0.55) runs 0.1 s the second time.
        w.seconds(t - elapsed_);
        elapsed_ = t;
    }
    CoreWorld w;
    double elapsed_ = 0;
};

TEST_F(EndingsTest, LampEndingLightsEachGroupAQuarterSecondApartAndFinishesAfterTheLastLight) {
    for (int groups : {0, 3}) {
        // The first pass ends and destroys its map, so the second needs a fresh map, a reset LEVEL
        // and a clock from zero.
        SetUp();
        elapsed_ = 0;
        auto* z = zone<BoxEndGame>("End");
        z->cam = object("Cam", false);
        z->lamp = object("Final", false);
        std::vector<eng::GameObject*> lit;
        for (int g = 0; g < groups; ++g) {
            LampEnd e;
            for (int i = 0; i < 2; ++i) {
                lit.push_back(object("Lamp", false));
                e.lamp.push_back(lit.back());
            }
            z->lampEnds.push_back(e);
        }
        eng::Ref<eng::GameObject> cam = z->cam, last = z->lamp;
        eng::Ref<MapController> map = w.map();

        z->Enter(*object("Chair", true));
        EXPECT_TRUE(boxOn(z)) << "only the player ends the map";
        z->Enter(w.player()->gameObject());
        EXPECT_FALSE(boxOn(z));
        EXPECT_TRUE(cam->activeSelf());
        for (int g = 0; g < groups; ++g) {
            until(0.5 + 0.25 * g - 0.05);
            EXPECT_FALSE(lit[2 * g]->activeSelf()) << "group " << g;
            until(0.5 + 0.25 * g + 0.05);
            EXPECT_TRUE(lit[2 * g]->activeSelf() && lit[2 * g + 1]->activeSelf()) << "group " << g;
        }
        // The last lamp waits for the groups: 0.5 s with none, 1.25 s with three. The map ends
        // 2.75 s after it, at 3.25 s or 4 s.
        const double lightAt = 0.5 + 0.25 * groups;
        until(lightAt - 0.05);
        EXPECT_FALSE(last->activeSelf());
        until(lightAt + 0.05);
        EXPECT_TRUE(last->activeSelf());
        const double end = 3.25 + 0.25 * groups;
        until(end - 0.05);
        EXPECT_TRUE(w.gc->inGame) << groups << " groups";
        until(end + 0.05);
        EXPECT_FALSE(w.gc->inGame) << groups << " groups";
        EXPECT_FALSE(map);
        EXPECT_EQ(Prefs::LEVEL, 1);
    }
}

TEST_F(EndingsTest, PlacedEndingPutsThePlayerAtItsPlaceKeepingItsHeightAndFinishesAfterFifteenSeconds) {
    auto* z = zone<BoxCheckEndGame>("End");
    // The pair holds x and z; the height comes from the player, so {40, -12} with a height of 2.5
    // becomes (40, 2.5, -12).
    z->posPlayer = {40, -12};
    z->angleCam = {10, 90};
    PlayerMovement* p = w.player();
    p->transform().setPosition({3, 2.5f, 4});
    z->Enter(p->gameObject());
    EXPECT_FALSE(boxOn(z));
    const eng::Vec3 at = p->transform().position();
    EXPECT_FLOAT_EQ(at.x, 40);
    EXPECT_FLOAT_EQ(at.y, 2.5f);
    EXPECT_FLOAT_EQ(at.z, -12);
    EXPECT_EQ(p->setCamControl->tempCamTarget, eng::Vec2(10, 90));
    until(14.95);
    EXPECT_TRUE(w.gc->inGame);
    until(15.05);
    EXPECT_FALSE(w.gc->inGame);
    EXPECT_EQ(Prefs::LEVEL, 1);
    EXPECT_EQ(Prefs::LEVEL_END, 0);
}

TEST_F(EndingsTest, ElevatorEndingSinksTheCabinShowsTheMonstersAndFinishesWhenItHasSunk) {
    auto* z = zone<BoxCheckMoveEvelator>("End");
    eng::GameObject* cab = object("Cabin", true);
    cab->transform().setLocalPosition({0, 4, 0});
    z->evelator = &cab->transform();
    z->greenMonsters = object("Green", false);
    z->posPlayer = {8, 9};
    eng::Ref<eng::GameObject> cabin = cab, green = z->greenMonsters;
    PlayerMovement* p = w.player();
    p->transform().setPosition({0, 1.25f, 0});
    z->Enter(p->gameObject());
    EXPECT_FALSE(boxOn(z));
    EXPECT_FLOAT_EQ(p->transform().position().y, 1.25f);
    EXPECT_FLOAT_EQ(p->transform().position().x, 8);
    until(2.45);
    EXPECT_FALSE(green->activeSelf());
    until(2.55);
    EXPECT_TRUE(green->activeSelf());
    until(7);
    // The bounds fit a cabin sinking 1.5, from 4 to 2.5, in 14 s: out-quad covers three quarters
    // of the way by 7 s, which gives 4 - 1.125 = 2.875.
    const float half = cabin->transform().localPosition().y;
    EXPECT_LT(half, 4 - 0.75f) << "out-quad: more than half the way down at half time";
    EXPECT_GT(half, 2.5f);
    until(13.95);
    EXPECT_TRUE(w.gc->inGame);
    until(14.05);
    EXPECT_FALSE(w.gc->inGame);
    EXPECT_EQ(Prefs::LEVEL, 1);
}

TEST_F(EndingsTest, BirdTourPlaysItsFourCamerasOnceAndNeverComesBack) {
    auto* z = zone<BoxCamMap3>("Tour");
    eng::GameObject* cams[4];
    for (int i = 0; i < 4; ++i) cams[i] = object("Cam", false);
    z->cam1 = cams[0];
    z->cam2 = cams[1];
    z->cam3 = cams[2];
    z->cam4 = cams[3];
    z->Enter(w.player()->gameObject());
    EXPECT_EQ(Prefs::CHECKCAM_MAP3, 1);
    EXPECT_FALSE(boxOn(z));
    EXPECT_FALSE(w.player()->setCamControl->camTarget->gameObject().activeSelf()) << "the view is taken";
    // Which camera shows over the tour, 11.8 s in all.
    struct Shot {
        double at;
        int cam;  // -1: none
    } shots[] = {{1.95, 0}, {2.05, 1}, {3.75, 1}, {3.85, 2}, {7.75, 2}, {7.85, 3}, {11.75, 3}, {11.85, -1}};
    // The cuts fall at 2, 3.8, 7.8 and 11.8 s, each sampled 0.05 s either side; checking all four
    // cameras catches two showing at once.
    for (const Shot& s : shots) {
        until(s.at);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cams[i]->activeSelf(), i == s.cam) << "camera " << i << " at " << s.at;
    }
    EXPECT_TRUE(w.player()->setCamControl->camTarget->gameObject().activeSelf()) << "the view is given back";

    // CHECKCAM_MAP3 is now 1, and enabling the zone again must take the tour as already seen.
    eng::GameObject& o = z->gameObject();
    o.setActive(false);
    o.setActive(true);
    EXPECT_FALSE(o.activeSelf()) << "a seen tour switches itself off when enabled";
}

}  // namespace
