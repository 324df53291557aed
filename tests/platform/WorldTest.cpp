#include <gtest/gtest.h>

#include "platform/World.h"

TEST(World, Smoke) {
    eng::World w;
    auto* o = w.createObject("A");
    EXPECT_TRUE(o->activeInHierarchy());
    w.step(1.0 / 60);
}
