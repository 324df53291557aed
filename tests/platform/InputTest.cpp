/*
 * Checks how key and pointer events arriving between frames become per-frame state, then how key
 * names are parsed and how random ranges treat their ends. The input tests share one order: feed
 * events, call beginFrame, and only then read, because beginFrame turns waiting events into the
 * state of the new frame. A press and release that arrive in the same gap are spread over two
 * frames, so neither edge is lost.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Input.h"
#include "platform/Random.h"

using eng::Input;
using eng::Key;

namespace {
// The three answers Input gives about one key in one frame, compared as a whole so that a wrong
// combination fails in a single check.
struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
};
Edges edges(const Input& in, Key k) {
    return {in.getKeyDown(k), in.getKey(k), in.getKeyUp(k)};
}
// GoogleTest finds this operator through the argument type and uses it to print both sides of a
// failed comparison.
std::ostream& operator<<(std::ostream& o, const Edges& e) {
    return o << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}
}  // namespace

// Order within a gap matters. A press followed by a release shows down and held first, and its up
// edge waits for the next frame. A release followed by a press on a held key shows both edges at
// once with the key still held. A repeated press gives no second down edge, and a release without
// a press gives nothing.
TEST(Input, KeyEdgesFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> feeds;  // per frame: +1 press, -1 release
        std::vector<Edges> frames;
    };
    const Case cases[] = {
        {"press and hold", {{+1}, {}, {}}, {{true, true, false}, {false, true, false}, {false, true, false}}},
        {"hold then release", {{+1}, {-1}, {}}, {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"tap between frames", {{+1, -1}, {}, {}}, {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"release and press again",
         {{+1}, {-1, +1}, {}},
         {{true, true, false}, {true, true, true}, {false, true, false}}},
        {"repeated press while held",
         {{+1}, {+1}, {}},
         {{true, true, false}, {false, true, false}, {false, true, false}}},
        {"release of a key never pressed", {{-1}, {}}, {{false, false, false}, {false, false, false}}},
        {"quiet frames between a tap, a hold and its release",
         {{+1, -1}, {}, {}, {+1}, {}, {}, {-1}, {}, {}},
         {{true, true, false}, {false, false, true}, {false, false, false}, {true, true, false},
          {false, true, false}, {false, true, false}, {false, false, true}, {false, false, false},
          {false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // A frame past the end of the feeds list simply receives no events.
            if (f < c.feeds.size())
                for (int e : c.feeds[f]) e > 0 ? in.pressKey(Key::Space) : in.releaseKey(Key::Space);
            in.beginFrame();
            EXPECT_EQ(edges(in, Key::Space), c.frames[f]) << "frame " << f;
            EXPECT_FALSE(in.getKey(Key::A)) << "other keys are untouched";
        }
    }
}

// Letters and arrows feed the same two axes. Opposite keys cancel, so A with D gives 0, and a
// diagonal is not shortened: Down with Left gives -1 on both axes.
TEST(Input, Axes) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},           {{Key::A}, -1, 0},
        {{Key::Right}, 1, 0}, {{Key::A, Key::D}, 0, 0},
        {{Key::W}, 0, 1},     {{Key::Down, Key::Left}, -1, -1},
    };
    for (const Case& c : cases) {
        Input in;
        for (Key k : c.held) in.pressKey(k);
        in.beginFrame();
        EXPECT_EQ(in.getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(in.getAxisRaw("Vertical"), c.vertical);
    }
    Input in;
    // An unknown axis name reads as 0 instead of failing.
    EXPECT_EQ(in.getAxisRaw("Sideways"), 0);
}

// Pointer 0 is also readable as mouse button 0, which the first half uses; the second half follows
// one finger through its phases.
TEST(Input, TouchPhasesAndATapBetweenFrames) {
    Input in;
    in.pointerDown(0, {100, 200});
    in.pointerUp(0);
    in.beginFrame();
    EXPECT_TRUE(in.getMouseButtonDown(0)) << "a tap between frames still shows its touch-down";
    EXPECT_EQ(in.mousePosition(), eng::Vec2(100, 200));
    // The release arrived before the first frame but is held back to this one, after the
    // touch-down has been seen.
    in.beginFrame();
    EXPECT_TRUE(in.getMouseButtonUp(0));
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    in.pointerDown(3, {10, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // getTouch takes a position in the list of current touches, not the pointer's number: pointer
    // 3 is touch 0 here.
    EXPECT_EQ(in.getTouch(0).phase, eng::TouchPhase::Began);
    in.pointerMove(3, {15, 12});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, eng::TouchPhase::Moved);
    // From (10, 10) to (15, 12) since the last frame gives (5, 2).
    EXPECT_EQ(in.getTouch(0).deltaPosition, eng::Vec2(5, 2));
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, eng::TouchPhase::Stationary);
    in.pointerUp(3);
    in.beginFrame();
    // An ended touch stays listed for this one frame so that its end can be read, and is gone
    // after the next beginFrame.
    EXPECT_EQ(in.getTouch(0).phase, eng::TouchPhase::Ended);
    EXPECT_EQ(in.pointerEvents().size(), 1u);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.pointerEvents().empty());
}

// Finger 1 never moves, so its release must report its own (40, 60) and not the (520, 500) that
// finger 0 moved to in the same gap.
TEST(Input, AFingerIsReleasedWhereItWasWhileAnotherMoves) {
    Input in;
    in.pointerDown(0, {500, 500});
    in.pointerDown(1, {40, 60});
    in.beginFrame();
    in.pointerMove(0, {520, 500});  // another finger has events waiting
    in.pointerUp(1);
    in.beginFrame();
    // Events keep their arrival order: the move at index 0, the release at index 1.
    ASSERT_EQ(in.pointerEvents().size(), 2u);
    EXPECT_EQ(in.pointerEvents()[1].type, eng::PointerEvent::Type::Up);
    EXPECT_EQ(in.pointerEvents()[1].position, eng::Vec2(40, 60));
}

TEST(Input, KeyNames) {
    const std::pair<const char*, Key> cases[] = {
        {"A", Key::A},          {"z", Key::Z},        {"0", Key::Num0},  {"Space", Key::Space},
        {"enter", Key::Return}, {"Esc", Key::Escape}, {"F12", Key::F12}, {"LeftShift", Key::LeftShift},
        {"Nope", Key::None},    {"", Key::None},
    };
    for (auto [name, key] : cases) EXPECT_EQ(eng::keyFromName(name), key) << name;
    // Every key must come back from its own name, so a key added to the enum also needs a name
    // that keyFromName accepts.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(eng::keyFromName(eng::keyName(static_cast<Key>(k))), static_cast<Key>(k));
}

TEST(Random, IntegerRangesExcludeTheTop) {
    eng::Random r;
    r.seed(7);
    std::set<int> seen;
    // The possible values are -2 to 2. With 2000 draws, missing one of the five by chance is
    // practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.range(4, 4), 4) << "an empty range gives its bottom";
    EXPECT_EQ(r.range(4, 1), 4);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    eng::Random r;
    r.seed(11);
    // Starting the low mark at 1 and the high mark at 0 lets the draws pull both of them outward
    // to the range really covered.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(0.3f, 0.4f);
        ASSERT_GE(v, 0.3f);
        ASSERT_LE(v, 0.4f);
        float u = r.value();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

// The draws alternate between the two generators, so they agree only if each keeps a state of its
// own.
TEST(Random, SameSeedSameNumbers) {
    eng::Random a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}
