/*
 * Builds a fresh world for each test and gives the tests short helpers for placing objects,
 * pressing fingers and reading results. A button made here is bound by name to the shared
 * receiver, which notes every call it gets, so a tap can be followed from input through the UI
 * system to that list. The finger helpers queue an input event and then step one frame; code that
 * feeds the input directly has to step the frame itself.
 */
#pragma once
// A world with the UI system and one full-screen canvas, plus helpers to lay
// out UI objects in reference pixels and to drive fingers through the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

// Receives bound calls and notes them.
class Receiver : public eng::Component {
    ENG_COMPONENT(Receiver)
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Take(int32_t v) { calls.push_back("Take " + std::to_string(v)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    // std::to_string prints six decimals, so 0.5 is noted as "SetLevel 0.500000".
    void SetLevel(float v) { calls.push_back("SetLevel " + std::to_string(v)); }
    void Pair(std::string s, int32_t n) { calls.push_back("Pair " + s + " " + std::to_string(n)); }
    // Bound calls find their operation through the names listed here, so a new method needs an
    // entry before a button can call it.
    void methods(eng::MethodVisitor& m) override {
        m("Pair", this, &Receiver::Pair);
        m("Ping", this, &Receiver::Ping);
        m("Take", this, &Receiver::Take);
        m("Say", this, &Receiver::Say);
        m("SetLevel", this, &Receiver::SetLevel);
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // The log is shared between tests; clearing it keeps logSays() from matching lines of an
        // earlier one.
        eng::Log::clear();
        ui = eng::installUi(world);
        canvasObj = world.createObject("Canvas");
        canvasObj->addComponent<eng::RectTransform>();
        canvas = canvasObj->addComponent<eng::Canvas>();
        receiverObj = world.createObject("Receiver");
        receiver = receiverObj->addComponent<Receiver>();
    }

    // A UI object whose rectangle is (x, y, w, h) inside a full-screen parent
    // (bottom-left anchors and pivot).
    eng::GameObject* box(const std::string& name, float x, float y, float w, float h,
                         eng::GameObject* parent = nullptr, bool image = true) {
        // Without a parent the object goes under the fixture's canvas. With one, x and y count
        // from the parent's bottom-left corner.
        eng::GameObject* o = world.createObject(name, parent ? parent : canvasObj);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        // The image is what a pointer can hit. Pass false for objects that are only laid out or
        // get another graphic.
        if (image) o->addComponent<eng::Image>();
        return o;
    }

    eng::Button* button(const std::string& name, float x, float y, float w, float h, const char* method = "Ping",
                        eng::GameObject* parent = nullptr) {
        eng::GameObject* o = box(name, x, y, w, h, parent);
        auto* b = o->addComponent<eng::Button>();
        // The argument kind is left at its default, which suits Ping; a test binding a method with
        // a parameter sets the kind itself.
        eng::PersistentCall c;
        c.target = receiverObj;
        c.component = "Receiver";
        c.method = method;
        b->onClick.push_back(c);
        return b;
    }

    void frame() { world.step(1.0 / 60); }
    void down(eng::Vec2 p, int finger = 0) { world.input().pointerDown(finger, p); frame(); }
    void move(eng::Vec2 p, int finger = 0) { world.input().pointerMove(finger, p); frame(); }
    void up(int finger = 0) { world.input().pointerUp(finger); frame(); }
    // Takes two frames, one for the press and one for the release.
    void tap(eng::Vec2 p, int finger = 0) {
        down(p, finger);
        up(finger);
    }

    // Matches any part of a line, so tests need not repeat the full message.
    bool logSays(const std::string& part) const {
        for (auto& l : eng::Log::lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    // The pointers below refer to objects created in this world and are not deleted here.
    eng::World world;
    eng::UiSystem* ui = nullptr;
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::GameObject* receiverObj = nullptr;
    Receiver* receiver = nullptr;
};
