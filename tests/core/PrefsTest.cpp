/*
 * Checks the static Prefs properties against the key-value store inside an eng::World. Two tables
 * pair each listed property with the literal name it must be stored under, so a test can write
 * through the property and read the store by name, or the other way round. Prefs::bind has to come
 * first: the properties hold no world of their own and reach the one bound last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Prefs.h"
#include "platform/World.h"

namespace {

struct IntRow {
    const Prefs::IntKey* key;
    const char* stored;
};
struct FloatRow {
    const Prefs::FloatKey* key;
    const char* stored;
};

// The stored names are written out by hand, so a renamed key, which would cut players off from
// their saved values, fails a test.
const IntRow kIntKeys[] = {
    {&Prefs::LEVEL, "Level"},
    {&Prefs::LEVEL_START, "Level_Start"},
    {&Prefs::LEVEL_END, "Level_End"},
    {&Prefs::CHECKCAM_MAP3, "CheckCam_Map3"},
    {&Prefs::SAVE_TOYS, "Save_Toys"},
    {&Prefs::SAVE_DRONECONTROL, "Save_DroneControl"},
    {&Prefs::SAVE_INTROGAME, "Save_IntroGame"},
    {&Prefs::TUTORIAL, "Tutorial"},
    {&Prefs::FIRSTGAME, "First_Game"},
    {&Prefs::TB_PICKUP_TOY1_MAP1, "PickUp_TOY1_Map1"},
    {&Prefs::TB_PICKUP_TOY2_MAP1, "PickUp_TOY2_Map1"},
    {&Prefs::TB_PICKUP_TOY3_MAP1, "PickUp_TOY3_Map1"},
    {&Prefs::TB_PICKUP_TOY4_MAP1, "PickUp_TOY4_Map1"},
    {&Prefs::TB_PICKUP_TOY5_MAP1, "PickUp_TOY5_Map1"},
    {&Prefs::TB_CLICK_KEY_TUTORIALS, "CLICK_KEY_TUTORIALS"},
};
const FloatRow kFloatKeys[] = {
    {&Prefs::SAVEVOLUMESOUND, "Save_VolumeSound"},
    {&Prefs::SAVEVOLUMEMUSIC, "Save_VolumeMusic"},
    {&Prefs::SAVESENDITIVITY, "Save_Sensitivity"},
};

class PrefsTest : public ::testing::Test {
protected:
    // A new fixture, and so an empty store, is built for each test, which is why the binding has
    // to be made again each time.
    void SetUp() override { Prefs::bind(world); }
    eng::World world;
};

TEST_F(PrefsTest, FreshStoreReadsZeroForEveryKey) {
    for (auto& r : kIntKeys) EXPECT_EQ(r.key->get(), 0) << r.stored;
    for (auto& r : kFloatKeys) EXPECT_EQ(r.key->get(), 0.0f) << r.stored;
    EXPECT_TRUE(world.prefs().entries().empty()) << "reading must not create entries";
}

TEST_F(PrefsTest, EachPropertyWritesItsOwnKeyWithItsType) {
    // The value changes with each key, 1 to 15 here and 0.25 to 0.75 for the floats, so a value
    // left by an earlier key cannot pass for this one.
    int32_t v = 1;
    for (auto& r : kIntKeys) {
        *r.key = v;
        EXPECT_EQ(world.prefs().getInt(r.stored), v) << r.stored;
        ASSERT_TRUE(std::holds_alternative<int32_t>(world.prefs().entries().find(r.stored)->second)) << r.stored;
        ++v;
    }
    float f = 0.25f;
    for (auto& r : kFloatKeys) {
        *r.key = f;
        EXPECT_EQ(world.prefs().getFloat(r.stored), f) << r.stored;
        ASSERT_TRUE(std::holds_alternative<float>(world.prefs().entries().find(r.stored)->second)) << r.stored;
        f += 0.25f;
    }
    // 15 int keys and 3 float keys must leave exactly 18 entries; one more would mean that some
    // property also wrote under another name.
    EXPECT_EQ(world.prefs().entries().size(), std::size(kIntKeys) + std::size(kFloatKeys));
}

TEST_F(PrefsTest, ReadsGoToTheStoreEveryTime) {
    Prefs::LEVEL = 1;
    world.prefs().setInt("Level", 2);  // another writer behind the property's back
    EXPECT_EQ(Prefs::LEVEL, 2);
    Prefs::SAVE_TOYS += 5;
    Prefs::SAVE_TOYS += 5;
    EXPECT_EQ(Prefs::SAVE_TOYS, 10);
    Prefs::LEVEL = -7;  // no range checks
    EXPECT_EQ(Prefs::LEVEL, -7);
}

TEST(PrefsBinding, DestroyingTheBoundWorldDropsTheBinding) {
    {
        auto w = std::make_unique<eng::World>();
        Prefs::bind(*w);
        EXPECT_TRUE(Prefs::bound());
    }
    EXPECT_FALSE(Prefs::bound());
    eng::World a, b;
    Prefs::bind(a);
    // The second bind replaces the first, so the write below lands in b alone and a still reads 0.
    Prefs::bind(b);
    Prefs::LEVEL = 2;
    EXPECT_EQ(b.prefs().getInt("Level"), 2);
    EXPECT_EQ(a.prefs().getInt("Level"), 0);
}

}  // namespace
