/*
 * Drives finger input through the world and checks which object takes a press and what a button
 * does with it. A press goes to the topmost graphic under the finger and from there to a handler
 * on that object or a parent; a release over the same button then runs its bound calls followed by
 * its code listeners. The tests read the outcome from the shared receiver's call list, the log and
 * the UI system's press targets. Input takes effect only when a frame is stepped, which the
 * fixture's finger helpers do themselves.
 */
#include "UiFixture.h"

#include "platform/scene/FieldCodec.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

using eng::Vec2;

namespace {

// A game-side pointer handler, as a touch area for the camera look would be.
class TouchArea : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(TouchArea)
public:
    // Callbacks in order of arrival, so a test can check their sequence as well as their number.
    std::vector<std::string> seen;
    // Sum of the drag deltas. It equals the last position minus the press position as long as no
    // movement is lost or counted twice.
    Vec2 dragged{0, 0};
    void onPointerDown(const eng::PointerEventData& e) override { seen.push_back("down " + std::to_string(e.pointerId)); }
    void onDrag(const eng::PointerEventData& e) override {
        seen.push_back("drag");
        dragged += e.delta;
    }
    void onPointerUp(const eng::PointerEventData& e) override { seen.push_back("up " + std::to_string(e.pointerId)); }
    void onPointerClick(const eng::PointerEventData&) override { seen.push_back("click"); }
};

class ButtonTest : public UiFixture {};

TEST_F(ButtonTest, TapRunsDataBoundCallsThenListeners) {
    eng::Button* b = button("Play", 100, 100, 200, 80);
    // The button helper has already bound Ping as call 0, so this empty entry becomes call 1 and
    // is filled in place.
    b->onClick.push_back({});  // a second call with an argument
    b->onClick[1].target = receiverObj;
    b->onClick[1].component = "Receiver";
    b->onClick[1].method = "Take";
    b->onClick[1].argKind = eng::CallArgKind::Int;
    b->onClick[1].intArgument = 2;
    b->onClickListeners.push_back([this] { receiver->calls.push_back("listener"); });

    // Component and method must both match for a call to count as bound.
    EXPECT_TRUE(b->boundTo("Receiver", "Ping"));
    EXPECT_FALSE(b->boundTo("Receiver", "Pong"));
    EXPECT_FALSE(b->boundTo("Other", "Ping"));

    down({200, 140});
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(receiver->calls.empty());  // a click waits for the release
    up();
    // Bound calls run in list order and the listener comes last, although it was added through a
    // separate list.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping", "Take 2", "listener"}));
    EXPECT_FALSE(b->pressed);
}

TEST_F(ButtonTest, NoClickWhenNotInteractableOrReleasedElsewhere) {
    eng::Button* b = button("Play", 100, 100, 200, 80);

    b->interactable = false;
    tap({200, 140});
    EXPECT_TRUE(receiver->calls.empty());
    b->click();  // code clicking respects the flag too
    EXPECT_TRUE(receiver->calls.empty());
    // The disabled tint shows on the button's graphic.
    EXPECT_EQ(b->graphic()->tint, b->colors.disabledColor);

    b->interactable = true;
    // The press starts on the button, which covers 100..300 by 100..180, but the finger lifts at
    // (600, 600), so the release does not count as a click.
    down({200, 140});
    move({600, 600});  // slide off before lifting
    up();
    EXPECT_TRUE(receiver->calls.empty());

    tap({200, 140});
    EXPECT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(b->graphic()->tint, b->colors.normalColor);
}

// The button keeps the graphic it found on its object; a graphic put there
// after that one is gone is the one tinted next.
TEST_F(ButtonTest, TheTintFollowsTheGraphicOnTheButtonsObject) {
    eng::Button* b = button("Play", 100, 100, 200, 80);
    b->interactable = false;
    // Step a frame so that the tint reflects the changed flag before it is read.
    frame();
    eng::Graphic* first = b->graphic();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tint, b->colors.disabledColor);
    world.destroy(first);
    frame();
    // The button must not hand out the destroyed image; it reports null until another graphic is
    // on the object.
    EXPECT_EQ(b->graphic(), nullptr);
    auto* second = b->gameObject().addComponent<eng::Image>();
    frame();
    EXPECT_EQ(b->graphic(), second);
    EXPECT_EQ(second->tint, b->colors.disabledColor);
}

TEST_F(ButtonTest, BrokenBindingIsReportedAndTheRestStillRun) {
    eng::Button* b = button("Play", 0, 0, 100, 100, "NoSuchOperation");
    // The target is left unset, so this call fails before its component or method matters.
    eng::PersistentCall missingTarget;
    missingTarget.component = "Receiver";
    missingTarget.method = "Ping";
    b->onClick.push_back(missingTarget);
    // A copy of call 0 keeps the valid target object, so the component lookup is the step that
    // fails here.
    eng::PersistentCall wrongClass = b->onClick[0];
    wrongClass.component = "Nobody";
    b->onClick.push_back(wrongClass);
    eng::PersistentCall good = b->onClick[0];
    good.method = "Say";
    good.argKind = eng::CallArgKind::String;
    good.stringArgument = "hi";
    b->onClick.push_back(good);

    tap({50, 50});
    // The valid call is last in the list, so its running shows that three failed calls before it
    // do not stop the dispatch.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Say hi"}));
    EXPECT_TRUE(logSays("no operation NoSuchOperation"));
    EXPECT_TRUE(logSays("has no target object"));
    EXPECT_TRUE(logSays("has no component Nobody"));
}

TEST_F(ButtonTest, ACallWrittenAsDataCarriesSeveralArguments) {
    eng::Button* b = button("Play", 0, 0, 100, 100, "NoSuchOperation");
    std::string err;
    // The slot carries a pointer to the button's call list and its type, which the text reader
    // needs to fill the list in. It is checked first because both are dereferenced below.
    eng::FieldSlot slot = eng::FieldCodec::find(*b, "onClick", err);
    ASSERT_TRUE(slot) << err;
    // Turns the target name in the text into the object of that name in this world.
    eng::WorldFieldResolver resolver(world);
    // The scene-file form of the button's calls: the second has too few arguments.
    ASSERT_TRUE(eng::FieldCodec::fromText(
        R"([{"target": "Receiver", "component": "Receiver", "method": "Pair", "argKind": "String", "stringArgument": "key",
             "extraArguments": [{"argKind": "Int", "intArgument": 3}]},
            {"target": "Receiver", "component": "Receiver", "method": "Pair", "argKind": "String", "stringArgument": "x"}])",
        slot.ptr, *slot.type, resolver, err))
        << err;
    tap({50, 50});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Pair key 3"}));
    // Calls are matched by argument types as well as by name: Pair wants a string and an int, so a
    // lone string finds no operation and nothing runs.
    EXPECT_TRUE(logSays("no operation Pair taking string"));
}

TEST_F(ButtonTest, ClickHandlerMayDestroyItsOwnButton) {
    eng::Button* b = button("Once", 0, 0, 100, 100);
    // Destroys the button while its own listeners are still being run. The dispatch has to survive
    // that and still reach the second listener.
    b->onClickListeners.push_back([this, b] { world.destroy(&b->gameObject()); });
    b->onClickListeners.push_back([this] { receiver->calls.push_back("second listener"); });
    tap({50, 50});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping", "second listener"}));
    EXPECT_EQ(world.find("Canvas/Once"), nullptr);
    // Nothing is left to press at this spot, so the count stays at the two entries from the first
    // tap.
    tap({50, 50});
    EXPECT_EQ(receiver->calls.size(), 2u);
}

class HitTest : public UiFixture {};

TEST_F(HitTest, TopmostTargetTakesThePress) {
    // Both overlap at (150, 150).
    button("Under", 100, 100, 100, 100, "Ping");
    // Created later under the same canvas, so it lies on top where the two squares overlap, from
    // 120 to 200 on both axes.
    eng::Button* over = button("Over", 120, 120, 100, 100, "Take");
    over->onClick[0].argKind = eng::CallArgKind::Int;
    over->onClick[0].intArgument = 1;

    tap({150, 150});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Take 1"}));
    receiver->calls.clear();
    tap({105, 105});  // only the lower one is there
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping"}));
    receiver->calls.clear();

    // Cases that let the press through to the button below.
    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    };
    eng::Image* overImage = over->gameObject().getComponent<eng::Image>();
    const Case cases[] = {
        {"not a raycast target", [&] { overImage->raycastTarget = false; }, [&] { overImage->raycastTarget = true; }},
        {"inactive", [&] { over->gameObject().setActive(false); }, [&] { over->gameObject().setActive(true); }},
        {"graphic disabled", [&] { overImage->setEnabled(false); }, [&] { overImage->setEnabled(true); }},
    };
    // Each change is undone after its tap, so every row starts with the upper button able to take
    // the press and tests one cause alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        tap({150, 150});
        EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping"}));
        receiver->calls.clear();
        c.undo();
    }
}

TEST_F(HitTest, BlockerWithoutHandlerSwallowsThePress) {
    button("Under", 100, 100, 100, 100);
    box("FullScreenBlocker", 0, 0, 1280, 720);
    tap({150, 150});
    EXPECT_TRUE(receiver->calls.empty());
    // The two queries differ: the raycast reports the graphic that was hit, while the press target
    // is the handler found from it. The blocker is hit but has no handler, and the search does not
    // go on to the button beneath.
    EXPECT_EQ(ui->pressTargetAt(world, {150, 150}), nullptr);
    EXPECT_NE(ui->raycast(world, {150, 150}), nullptr);
}

TEST_F(HitTest, CanvasSortingOrderBeatsSceneOrder) {
    // A second root canvas, created after the fixture's own, with the rect transform added first
    // as the fixture does.
    eng::GameObject* second = world.createObject("Popup");
    second->addComponent<eng::RectTransform>();
    auto* popupCanvas = second->addComponent<eng::Canvas>();
    // The integer argument keeps its default, which is why the receiver notes "Take 0".
    button("Popup", 100, 100, 100, 100, "Take", second)->onClick[0].argKind = eng::CallArgKind::Int;
    button("Screen", 100, 100, 100, 100, "Ping");

    tap({150, 150});  // same order: the later canvas is on top
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Take 0"}));
    receiver->calls.clear();

    // Below the other canvas's default order, so the scene order no longer decides.
    popupCanvas->sortingOrder = -1;
    tap({150, 150});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(HitTest, LabelOnAButtonPassesThePressToTheButton) {
    eng::Button* b = button("Play", 100, 100, 200, 80);
    // The label is a child of the button and covers it fully, so the tap lands on the label and
    // the press must climb to the parent.
    eng::GameObject* label = box("Label", 0, 0, 200, 80, &b->gameObject(), false);
    auto* text = label->addComponent<eng::Text>();
    text->text = "PLAY";
    // Even a label that catches pointers hands the press to its button.
    text->raycastTarget = true;
    tap({150, 140});
    EXPECT_EQ(receiver->calls.size(), 1u);
}

TEST_F(HitTest, FingersPressDifferentObjectsAtOnce) {
    eng::GameObject* areaObj = box("Look", 640, 0, 640, 720);
    auto* area = areaObj->addComponent<TouchArea>();
    eng::Button* jump = button("Jump", 100, 100, 100, 100);

    // Both fingers go down before a single frame is stepped, so two presses have to be handled in
    // the same frame, kept apart by pointer id.
    world.input().pointerDown(3, {900, 300});
    world.input().pointerDown(5, {150, 150});
    frame();
    EXPECT_EQ(ui->pressTarget(3), areaObj);
    EXPECT_EQ(ui->pressTarget(5), &jump->gameObject());
    EXPECT_TRUE(jump->pressed);

    // The look finger drags off its area and still reports to it.
    move({920, 310}, 3);
    move({100, 900}, 3);
    // The moves give (20, 10) and (-820, 590), which add up to (-800, 600). The second one ends
    // outside the area, so the press stays with the object where it began.
    EXPECT_EQ(area->dragged, Vec2(100 - 900, 900 - 300));
    up(5);
    EXPECT_EQ(receiver->calls.size(), 1u);
    up(3);
    // There is no "click" after "up 3", because the finger was lifted away from the area.
    EXPECT_EQ(area->seen, (std::vector<std::string>{"down 3", "drag", "drag", "up 3"}));
    EXPECT_EQ(ui->pressTarget(3), nullptr);
}

}  // namespace

namespace {

class LostReleaseTest : public UiFixture {};

TEST_F(LostReleaseTest, SecondDownWithoutUpEndsTheFirstPress) {
    eng::Button* a = button("A", 0, 0, 100, 100);
    eng::Button* b = button("B", 200, 0, 100, 100);
    down({50, 50});
    // The new press must first end the old one; otherwise button A would stay pressed with no
    // release left to free it.
    down({250, 50});  // same finger, its release was never seen
    EXPECT_FALSE(a->pressed);
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(receiver->calls.empty());  // a release never seen clicks nothing
    up();
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(receiver->calls.size(), 1u);
}

}  // namespace
