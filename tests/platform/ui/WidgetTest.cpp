/*
 * Exercises the slider, floating joystick and toggle through real finger input and through direct
 * calls from code. The widgets are assembled from fixture boxes, and their listeners append to
 * lists so that the tests can check which changes were announced as well as the final state.
 * Settings changed from code, such as ranges, dead zones or the interactable flag, are applied
 * before the press they are meant to affect.
 */
#include <cmath>

#include "UiFixture.h"

#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using eng::Vec2;

namespace {

class SliderTest : public UiFixture {
protected:
    // The bar runs from x = 100 to x = 500, which the drag positions in the tests rely on. Every
    // slider made here reports to the same list.
    eng::Slider* slider(float lo, float hi, bool whole = false) {
        eng::GameObject* o = box("Slider", 100, 100, 400, 40);
        auto* s = o->addComponent<eng::Slider>();
        s->minValue = lo;
        s->maxValue = hi;
        s->wholeNumbers = whole;
        s->onValueChangedListeners.push_back([this](float v) { heard.push_back(v); });
        return s;
    }
    // Values announced by the sliders, in order; a silent change leaves no entry.
    std::vector<float> heard;
};

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
    struct Case {
        float lo, hi;
        bool whole;
        float set, expected;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 3, 1},       {0, 1, false, -2, 0},
        {-5, 5, false, -7, -5},      {0, 10, true, 3.6f, 4},     {0, 10, true, 12.2f, 10},
        {0, 1, false, NAN, 0},
    };
    // NaN compares false with everything, so plain comparisons could let it through; the last row
    // expects the minimum instead. In the whole-number rows 3.6 rounds to 4 and 12.2 ends at the
    // maximum, 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " set " << c.set);
        eng::Slider* s = slider(c.lo, c.hi, c.whole);
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.expected);
        // Remove the slider so the next row does not share the world with it.
        world.destroy(&s->gameObject());
        frame();
    }
}

TEST_F(SliderTest, OnlyRealChangesNotify) {
    eng::Slider* s = slider(0, 1);
    eng::PersistentCall c;
    c.target = receiverObj;
    c.component = "Receiver";
    c.method = "SetLevel";
    c.argKind = eng::CallArgKind::Dynamic;  // receives the slider's value
    s->onValueChanged.push_back(c);

    s->setValue(0.5f);
    s->setValue(0.5f);
    s->setValue(7);  // clamps to 1: a change
    s->setValue(2);  // clamps to 1 again: none
    // The value changes to 0.1, yet neither list below gains an entry.
    s->setValueWithoutNotify(0.1f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"SetLevel 0.500000", "SetLevel 1.000000"}));
    EXPECT_FLOAT_EQ(s->value, 0.1f);
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheBar) {
    // With a range of 0 to 2 over 400 units, x = 200 gives (200 - 100) / 400 * 2 = 0.5 and x = 400
    // gives 1.5.
    eng::Slider* s = slider(0, 2);
    eng::GameObject* fill = box("Fill", 0, 0, 0, 0, &s->gameObject(), false);
    s->fillRect = fill->getComponent<eng::RectTransform>();

    down({200, 120});  // a quarter of the way along
    EXPECT_FLOAT_EQ(s->value, 0.5f);
    move({400, 500});  // height does not matter
    EXPECT_FLOAT_EQ(s->value, 1.5f);
    move({900, 120});  // past the end
    EXPECT_FLOAT_EQ(s->value, 2);
    up();
    // The fill spans the bar up to the value.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1);
    s->setValue(1);
    // The right anchor holds the value as a share of the range, not the value itself: 1 out of 2
    // is 0.5.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.5f);

    s->interactable = false;
    // This point is the left end of the bar, so a slider that still reacted would drop to 0.
    tap({100, 120});
    EXPECT_FLOAT_EQ(s->value, 1);
}

TEST_F(SliderTest, SceneValueOutsideTheRangeIsClampedOnCreation) {
    eng::GameObject* o = world.createObject("Loose", canvasObj);
    // Kept inactive while the fields are filled in, as when a scene is loaded, so the range is
    // already set when the slider comes to life and clamps 4 to 1.
    o->setActive(false);
    auto* s = o->addComponent<eng::Slider>();
    s->minValue = 0;
    s->maxValue = 1;
    s->value = 4;
    o->setActive(true);
    EXPECT_FLOAT_EQ(s->value, 1);
}

class JoystickTest : public UiFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it creates the world and the canvas that the
        // boxes are placed in.
        UiFixture::SetUp();
        // Touch area: the left half of the screen; ring of radius 100.
        eng::GameObject* area = box("Joystick", 0, 0, 640, 720);
        stick = area->addComponent<eng::FloatingJoystick>();
        eng::GameObject* bg = box("Background", 0, 0, 200, 200, area);
        auto* bgRect = bg->getComponent<eng::RectTransform>();
        // A centred pivot lets the ring be placed by its middle, so that it can appear centred
        // under the finger.
        bgRect->pivot = {0.5f, 0.5f};
        eng::GameObject* h = box("Handle", 0, 0, 80, 80, bg);
        auto* hRect = h->getComponent<eng::RectTransform>();
        // Anchored to the middle of the ring, so the handle's anchored position is its offset from
        // the ring's centre.
        hRect->anchorMin = hRect->anchorMax = hRect->pivot = {0.5f, 0.5f};
        stick->background = bgRect;
        stick->handle = hRect;
        // Hidden at the start, so a test can see the press bring it up.
        bg->setActive(false);
        stick->onPressListeners.push_back([this] { events.push_back("press"); });
        stick->onReleaseListeners.push_back([this] { events.push_back("release"); });
    }
    bool backgroundShown() const { return stick->background->gameObject().activeSelf(); }

    eng::FloatingJoystick* stick = nullptr;
    std::vector<std::string> events;
};

TEST_F(JoystickTest, AppearsUnderTheFingerAndReadsTheDrag) {
    down({300, 200});
    EXPECT_TRUE(backgroundShown());
    EXPECT_EQ(stick->background->screenRect().center(), Vec2(300, 200));
    EXPECT_EQ(stick->input, Vec2(0, 0));

    move({350, 200});  // half the radius to the right
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    EXPECT_EQ(stick->handle->anchoredPosition, Vec2(50, 0));

    // The finger is 200 below the press point, which would read -2. Both the input and the handle
    // are held to the ring, giving -1 and (0, -100).
    move({300, 0});  // twice the radius down: held at the rim
    EXPECT_FLOAT_EQ(stick->vertical(), -1);
    EXPECT_EQ(stick->handle->anchoredPosition, Vec2(0, -100));

    up();
    EXPECT_FALSE(backgroundShown());
    EXPECT_EQ(stick->input, Vec2(0, 0));
    EXPECT_EQ(stick->handle->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndSnapping) {
    struct Case {
        const char* what;
        float deadZone;
        eng::AxisOptions axes;
        bool snapX, snapY;
        Vec2 drag;  // from the press point
        Vec2 expected;
    } cases[] = {
        {"inside the dead zone", 0.2f, eng::AxisOptions::Both, false, false, {15, 0}, {0, 0}},
        {"past the dead zone", 0.2f, eng::AxisOptions::Both, false, false, {30, 40}, {0.3f, 0.4f}},
        {"horizontal only", 0, eng::AxisOptions::Horizontal, false, false, {30, 90}, {0.3f, 0}},
        {"vertical only", 0, eng::AxisOptions::Vertical, false, false, {30, -90}, {0, -0.9f}},
        {"snapped diagonal", 0, eng::AxisOptions::Both, true, true, {30, 30}, {1, 1}},
        {"snapped nearly up", 0, eng::AxisOptions::Both, true, true, {10, 60}, {0, 1}},
        {"snapped nearly left", 0, eng::AxisOptions::Both, true, true, {-60, -10}, {-1, 0}},
        {"snap one axis only", 0, eng::AxisOptions::Both, true, false, {10, 60}, {0, 0.6f}},
        {"snapped single axis", 0, eng::AxisOptions::Horizontal, true, false, {-5, 60}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stick->deadZone = c.deadZone;
        stick->axisOptions = c.axes;
        stick->snapX = c.snapX;
        stick->snapY = c.snapY;
        // A new press per row makes (300, 300) the centre again; the release at the end clears the
        // input before the settings change.
        down({300, 300});
        move(Vec2(300, 300) + c.drag);
        EXPECT_NEAR(stick->horizontal(), c.expected.x, 1e-5);
        EXPECT_NEAR(stick->vertical(), c.expected.y, 1e-5);
        up();
    }
}

TEST_F(JoystickTest, CodeCanFreezeTheStick) {
    down({300, 200});
    move({400, 200});
    EXPECT_FLOAT_EQ(stick->horizontal(), 1);

    // What a cut-scene does: zero the input, hide the ring, switch it off.
    stick->input = {0, 0};
    stick->background->gameObject().setActive(false);
    stick->setEnabled(false);
    move({300, 300});
    EXPECT_EQ(stick->input, Vec2(0, 0));
    // The disabled stick does not hear this release, so its press is still open from its own point
    // of view.
    up();
    EXPECT_TRUE(events.size() == 1);  // press only: the stick was off at the release

    // Back on, a new press starts clean.
    stick->setEnabled(true);
    // The missed release must not make the stick take this press for a second finger and ignore
    // it.
    down({100, 100});
    EXPECT_TRUE(stick->pressed);
    EXPECT_EQ(stick->background->screenRect().center(), Vec2(100, 100));
    move({100, 150});
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);

    // Clears the input and hides the ring even though the finger is still down.
    stick->resetInput();
    EXPECT_EQ(stick->input, Vec2(0, 0));
    EXPECT_FALSE(backgroundShown());
}

TEST_F(JoystickTest, OnlyTheFirstFingerSteers) {
    down({300, 200}, 1);
    down({100, 600}, 2);  // second finger on the same area
    // The ring stays with finger 1; moving it to the newcomer would make the held drag jump.
    EXPECT_EQ(stick->background->screenRect().center(), Vec2(300, 200));
    move({100, 500}, 2);
    EXPECT_EQ(stick->input, Vec2(0, 0));
    // Lifting the finger that does not steer must not end the press of the one that does.
    up(2);
    EXPECT_TRUE(stick->pressed);
    move({300, 250}, 1);
    EXPECT_FLOAT_EQ(stick->vertical(), 0.5f);
    up(1);
    EXPECT_FALSE(stick->pressed);
}

}  // namespace

namespace {

class ToggleTest : public UiFixture {};

TEST_F(ToggleTest, ClickFlipsTheStateAndSwapsItsGraphics) {
    eng::GameObject* o = box("Music", 0, 0, 100, 100);
    auto* t = o->addComponent<eng::Toggle>();
    eng::GameObject* check = box("On", 0, 0, 100, 100, o);
    eng::GameObject* cross = box("Off", 0, 0, 100, 100, o);
    // The marks sit on top but carry no handler: the press reaches the toggle.
    t->graphic = check->getComponent<eng::Image>();
    t->offGraphic = cross->getComponent<eng::Image>();
    std::vector<bool> heard;
    t->onValueChangedListeners.push_back([&](bool on) { heard.push_back(on); });

    // The toggle starts off, so the first tap turns it on and shows one mark while hiding the
    // other.
    tap({50, 50});
    EXPECT_TRUE(t->isOn);
    EXPECT_TRUE(t->graphic->enabled());
    EXPECT_FALSE(t->offGraphic->enabled());
    tap({50, 50});
    EXPECT_FALSE(t->isOn);
    EXPECT_FALSE(t->graphic->enabled());
    // Set to on silently, so that a tap wrongly accepted below would show as a flip to off.
    t->setIsOnWithoutNotify(true);
    t->interactable = false;
    tap({50, 50});
    EXPECT_TRUE(t->isOn);
    // Only the two taps that worked are announced; the silent change and the blocked tap add
    // nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
