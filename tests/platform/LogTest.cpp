// The log keeps what was said, in order, within fixed memory (that keeping a
// line never reaches the heap is checked with the allocation counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

// The log is static and shared by the whole test process, so every test starts with an empty one
// and leaves it empty.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        eng::Log::clear();
    }
    void TearDown() override {
        eng::Log::clear();
        // Sets Debug outright rather than bringing back whatever level was in force before the
        // test.
        eng::Log::setEchoLevel(eng::LogLevel::Debug);
    }
};

// Empty texts still count as lines with a level of their own, so they must not vanish or merge
// with their neighbours.
TEST_F(LogTest, KeepsLinesInOrderWithTheirLevels) {
    const struct {
        eng::LogLevel level;
        const char* text;
    } cases[] = {{eng::LogLevel::Debug, "first"},
                 {eng::LogLevel::Info, ""},
                 {eng::LogLevel::Warning, "a line long enough to be past any short-string buffer"},
                 {eng::LogLevel::Debug, ""},
                 {eng::LogLevel::Error, "last"}};
    for (auto& c : cases) eng::Log::write(c.level, c.text);
    const eng::LogLines lines = eng::Log::lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    size_t i = 0;
    for (const eng::LogLine& l : lines) {
        EXPECT_EQ(l.level, cases[i].level) << i;
        EXPECT_EQ(l.text, cases[i].text) << i;
        ++i;
    }
    EXPECT_EQ(lines.front().text, "first");
    EXPECT_EQ(lines.back().level, eng::LogLevel::Error);
    // Exactly 34 characters come before the phrase, so the offset shows that the long line is
    // stored from its first byte.
    EXPECT_EQ(lines[2].text.find("short-string"), 34u);
}

TEST_F(LogTest, PastTheLineLimitTheOldestGoFirst) {
    const size_t extra = 250;
    for (size_t i = 0; i < eng::Log::kMaxKept + extra; ++i) eng::Log::info("line " + std::to_string(i));
    const eng::LogLines lines = eng::Log::lines();
    ASSERT_EQ(lines.size(), eng::Log::kMaxKept);
    EXPECT_EQ(lines.front().text, "line " + std::to_string(extra));
    EXPECT_EQ(lines.back().text, "line " + std::to_string(eng::Log::kMaxKept + extra - 1));
    for (size_t i = 1; i < lines.size(); i += 997)
        EXPECT_EQ(lines[i].text, "line " + std::to_string(extra + i)) << i;
}

// Long lines run the text storage round many times: whatever is still kept
// reads exactly as written, newest last, and never more text than the
// storage holds.
TEST_F(LogTest, LongLinesWrapTheTextAndKeepTheNewestWhole) {
    const size_t sizes[] = {2, 1000, 5000, eng::Log::kMaxLineBytes};
    for (size_t size : sizes) {
        eng::Log::clear();
        // Enough lines to fill the text storage about three times over; the loop caps this at
        // 200000 so that tiny sizes stay quick.
        const size_t written = 3 * eng::Log::kTextBytes / size + 7;
        for (size_t i = 0; i < std::min(written, size_t{200000}); ++i)
            eng::Log::info(std::string(size - 1, static_cast<char>('a' + i % 26)) + static_cast<char>('0' + i % 10));
        const size_t n = std::min(written, size_t{200000});
        const eng::LogLines lines = eng::Log::lines();
        ASSERT_FALSE(lines.empty()) << size;
        // The survivors are the newest lines, so the first one kept has index n minus their
        // number.
        size_t total = 0, i = n - lines.size();
        for (const eng::LogLine& l : lines) {
            ASSERT_EQ(l.text.size(), size) << size << " line " << i;
            EXPECT_EQ(l.text.front(), static_cast<char>('a' + i % 26)) << size << " line " << i;
            EXPECT_EQ(l.text.back(), static_cast<char>('0' + i % 10)) << size << " line " << i;
            total += l.text.size();
            ++i;
        }
        EXPECT_LE(total, eng::Log::kTextBytes) << size;
        // With fewer lines than the line limit, it was the text storage that pushed old ones out,
        // so it should be at least about half full, allowing two lines of slack.
        if (lines.size() < eng::Log::kMaxKept) {
            EXPECT_GE(total + 2 * size + 2, eng::Log::kTextBytes / 2) << "most of the storage still in use, " << size;
        }
    }
}

// The cut keeps the beginning of the text, and the next line is stored whole after it.
TEST_F(LogTest, ALineLongerThanTheLimitIsKeptCut) {
    const std::string huge(eng::Log::kMaxLineBytes * 3, 'x');
    eng::Log::warning(huge);
    eng::Log::info("after");
    ASSERT_EQ(eng::Log::lines().size(), 2u);
    EXPECT_EQ(eng::Log::lines()[0].text, std::string_view(huge).substr(0, eng::Log::kMaxLineBytes));
    EXPECT_EQ(eng::Log::lines()[1].text, "after");
}

TEST_F(LogTest, ClearingEmptiesAndTheLogFillsAgain) {
    eng::Log::info("before");
    eng::Log::clear();
    EXPECT_TRUE(eng::Log::lines().empty());
    eng::Log::info("again");
    ASSERT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_EQ(eng::Log::lines().back().text, "again");
}

}  // namespace
