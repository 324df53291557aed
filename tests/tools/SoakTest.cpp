// A short soak: minutes of game time played at random through the real
// program, with the heap and the resident set flat from the first lap on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Soak, AFewMinutesOfPlayKeepMemoryFlat) {
    const std::string cmd = std::string(KEYCARD_SOAK) + " --minutes 3 --seed 7";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}
