/*
 * Checks how a RectTransform turns anchors, pivot, position and size into a rectangle: on its own,
 * under a moved or scaled parent, and on a root canvas. The tests set fields on objects placed by
 * the fixture and read the rectangle back directly, with no frame stepped in between, so the
 * answer has to reflect the current values at once. The last test covers an image without a sprite
 * and the bounds of its fill amount.
 */
#include "UiFixture.h"

using eng::Rect;
using eng::Vec2;

namespace {

struct LayoutCase {
    // Serves as both the object's name and the trace label, so a failing row can be told from the
    // others.
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheScreenRectangle) {
    // Parent: 400x200 at (100, 50) of the 1280x720 reference screen.
    eng::GameObject* panel = box("Panel", 100, 50, 400, 200, nullptr, false);
    // The size is the span between the anchors plus sizeDelta. In "stretched with margins" the
    // span is 400x200, so the size is 380x190; the pivot sits at the parent's centre (300, 150),
    // which puts the corner at (110, 55).
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 30}, {110, 70, 30, 30}},
        {"top-right, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20}, {450, 230, 50, 20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretched across only", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 5}, {0, 30}, {100, 140, 400, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* o = world.createObject(c.what, panel);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        Rect r = rt->screenRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST_F(LayoutTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
    auto* rt = canvasObj->getComponent<eng::RectTransform>();
    rt->sizeDelta = {10, 10};  // ignored: a root canvas is the screen
    EXPECT_EQ(rt->screenRect(), (Rect{0, 0, 1280, 720}));
    world.setScreenSize(1600, 900);
    EXPECT_EQ(rt->screenRect(), (Rect{0, 0, 1600, 900}));
}

TEST_F(LayoutTest, ScaleAndLocalPositionMoveTheRectangleWithItsChildren) {
    eng::GameObject* panel = box("Panel", 100, 100, 200, 100, nullptr, false);
    eng::GameObject* child = box("Child", 0, 0, 100, 50, panel, false);
    auto* prt = panel->getComponent<eng::RectTransform>();
    auto* crt = child->getComponent<eng::RectTransform>();

    // Tweens move UI through the local position.
    panel->transform().setLocalPosition({10, -20, 0});
    // The local position is added to where the anchors place the panel: 100 + 10 and 100 - 20.
    EXPECT_EQ(prt->screenRect(), (Rect{110, 80, 200, 100}));
    EXPECT_EQ(crt->screenRect(), (Rect{110, 80, 100, 50}));

    // Doubling the panel about its bottom-left pivot doubles the child too.
    panel->transform().setLocalScale({2, 2, 1});
    EXPECT_EQ(prt->screenRect(), (Rect{110, 80, 400, 200}));
    EXPECT_EQ(crt->screenRect(), (Rect{110, 80, 200, 100}));
    // The layout rectangle stays what the anchors say.
    EXPECT_EQ(prt->layoutRect(), (Rect{110, 80, 200, 100}));

    // A centred pivot scales about the middle.
    panel->transform().setLocalScale({1, 1, 1});
    crt->pivot = {0.5f, 0.5f};
    // The child's pivot now lies at (110 + 50, 80 + 25) = (160, 105). At half scale the 100x50
    // child is 50x25 around that point, so its corner is (135, 92.5).
    crt->anchoredPosition = {50, 25};
    child->transform().setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(crt->screenRect(), (Rect{135, 92.5f, 50, 25}));
}

TEST_F(LayoutTest, ImageNativeSizeComesFromItsSprite) {
    eng::GameObject* o = box("Icon", 0, 0, 10, 10);
    auto* img = o->getComponent<eng::Image>();
    img->setNativeSize();  // no sprite: unchanged
    EXPECT_EQ(o->getComponent<eng::RectTransform>()->sizeDelta, Vec2(10, 10));

    // Values past either end are held to 0..1.
    img->setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount, 1);
    img->setFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(img->fillAmount, 0);
}

}  // namespace
