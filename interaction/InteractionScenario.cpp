// What scenario scripts read of the interaction:
//   expect selection == Map1/KeyRed         the object under the view centre (or none)
//   expect counters item 1 == 1             collected-items table, by kind
//   expect counters key 2 == 1              key table, by key id
//   expect counters toy 0 == 2              toys held of one kind
//   expect counters toys == 8               SAVE_TOYS
//   expect counters contains "key 2 1"      the whole set as lines
//   expect lamp Map1/KeyDoor == 0,1,0,1     glow of an item's indicator lamp
//   expect usable Map1/KeyDoor == false     whether the view ray can still find it
// The use button is pressed like any other: press SelectionManager.Shooting
#include <cstdio>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/PreConsts.h"
#include "platform/World.h"
#include "interaction/Items.h"
#include "interaction/SelectionManager.h"
#include "platform/GameObject.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

// %g drops trailing zeros, so 1.0 prints as "1" and 0.5 as "0.5", which lets scripts write a
// colour as 0,1,0,1.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Accepts one to six decimal digits and nothing else, no sign or space. The length limit keeps
// std::stoul from overflowing, so it cannot throw here. Leading zeros are fine: "007" gives 7. On
// failure `out` is left untouched.
bool parseIndex(const std::string& s, size_t& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = static_cast<size_t>(std::stoul(s));
    return true;
}

// Read from the stored preferences, not summed from the toy table, so the two can be checked
// against each other.
int32_t savedToys(eng::World& w) { return w.prefs().getInt(PreConsts::SAVE_TOYS); }

// Lines come in a fixed order: items, keys, toys by kind, then the saved total. A manager that
// does not exist leaves its lines out, while the closing "toys" line is there regardless. An entry
// 2 in the key table holding 1 gives "key 2 1".
std::vector<std::string> counterLines(eng::World& w) {
    std::vector<std::string> lines;
    if (GameController* gc = GameController::ins.get()) {
        for (size_t i = 0; i < gc->theNumberOfItems.size(); ++i)
            lines.push_back("item " + std::to_string(i) + " " + std::to_string(gc->theNumberOfItems[i].number));
        for (size_t i = 0; i < gc->numberKeys.size(); ++i)
            lines.push_back("key " + std::to_string(i) + " " + std::to_string(gc->numberKeys[i].number));
    }
    if (GameManager* gm = GameManager::ins.get())
        for (size_t i = 0; i < gm->dataItemFutile.size(); ++i)
            lines.push_back("toy " + std::to_string(i) + " " + std::to_string(gm->dataItemFutile[i].number));
    lines.push_back("toys " + std::to_string(savedToys(w)));
    return lines;
}

// The argument checkers serve twice: each is registered beside its subject and is also called
// first by the subject's own reader.
eng::ScenarioStatus noWords(const std::vector<std::string>& args) {
    return args.empty() ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad("selection takes no arguments");
}

// Checks the shape of the words, not whether the index exists, because the tables belong to the
// running game. "key 999" passes here and fails when the value is read.
eng::ScenarioStatus counterWords(const std::vector<std::string>& args) {
    size_t i = 0;
    if (args.empty() || (args.size() == 1 && args[0] == "toys")) return eng::ScenarioStatus::ok();
    if (args.size() != 2 || (args[0] != "item" && args[0] != "key" && args[0] != "toy") || !parseIndex(args[1], i))
        return eng::ScenarioStatus::bad("counters takes nothing, toys, or item|key|toy INDEX");
    return eng::ScenarioStatus::ok();
}

eng::ScenarioStatus onePath(const std::vector<std::string>& args) {
    return args.size() == 1 ? eng::ScenarioStatus::ok() : eng::ScenarioStatus::bad("takes one object path");
}

// The initialiser runs the lambda during static initialisation, which registers the subjects
// without a call from elsewhere. The bool exists just to give it something to initialise.
const bool registered = [] {
    auto& reg = eng::ScenarioRegistry::instance();
    reg.addSubject("selection", [](eng::ScenarioRunner&, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (eng::ScenarioStatus st = noWords(args); !st) return st;
        SelectionManager* s = SelectionManager::ins.get();
        // A missing SelectionManager and an empty selection both read as "none", so a script
        // cannot tell them apart.
        eng::Transform* t = s ? s->_selection.get() : nullptr;
        out = eng::ScenarioValue::scalar(t ? t->gameObject().path() : "none");
        return eng::ScenarioStatus::ok();
    }, noWords);
    reg.addSubject("counters", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (eng::ScenarioStatus st = counterWords(args); !st) return st;
        if (args.empty()) {
            out = eng::ScenarioValue::list(counterLines(r.world()));
            return eng::ScenarioStatus::ok();
        }
        if (args.size() == 1 && args[0] == "toys") {
            out = eng::ScenarioValue::scalar(std::to_string(savedToys(r.world())));
            return eng::ScenarioStatus::ok();
        }
        size_t i = 0;
        // The result can be ignored: counterWords has already accepted this same string.
        parseIndex(args[1], i);
        GameController* gc = GameController::ins.get();
        GameManager* gm = GameManager::ins.get();
        // A pointer keeps "no such entry" apart from a count of 0. The pointer stays null when the
        // manager is missing or the index is past the end, and that is reported as a failure
        // instead of a zero.
        const int32_t* value = nullptr;
        if (args[0] == "item" && gc && i < gc->theNumberOfItems.size()) value = &gc->theNumberOfItems[i].number;
        if (args[0] == "key" && gc && i < gc->numberKeys.size()) value = &gc->numberKeys[i].number;
        if (args[0] == "toy" && gm && i < gm->dataItemFutile.size()) value = &gm->dataItemFutile[i].number;
        if (!value) return eng::ScenarioStatus::failed("counters: there is no " + args[0] + " " + args[1]);
        out = eng::ScenarioValue::scalar(std::to_string(*value));
        return eng::ScenarioStatus::ok();
    }, counterWords);
    reg.addSubject("lamp", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (eng::ScenarioStatus st = onePath(args); !st) return st;
        eng::GameObject* o = r.world().find(args[0]);
        Items* it = o ? o->getComponent<Items>() : nullptr;
        // Fails for a missing object, an object without Items and an item whose lamp renderer has
        // fewer than two materials, all with the one message below.
        eng::Material* m = it ? it->lampMaterial() : nullptr;
        if (!m) return eng::ScenarioStatus::failed("lamp: \"" + args[0] + "\" has no item with a lamp");
        // The glow alone is reported; the lamp's texture and base colour are not compared.
        const eng::Color c = m->emissionColor;
        out = eng::ScenarioValue::scalar(number(c.r) + "," + number(c.g) + "," + number(c.b) + "," + number(c.a));
        return eng::ScenarioStatus::ok();
    }, onePath);
    reg.addSubject("usable", [](eng::ScenarioRunner& r, const std::vector<std::string>& args, eng::ScenarioValue& out) {
        if (eng::ScenarioStatus st = onePath(args); !st) return st;
        eng::GameObject* o = r.world().find(args[0]);
        Items* it = o ? o->getComponent<Items>() : nullptr;
        if (!it) return eng::ScenarioStatus::failed("usable: \"" + args[0] + "\" has no item");
        eng::BoxCollider* c = it->boxCollider.get();
        // Works from state and casts no ray, so distance and obstacles play no part. An item with
        // no boxCollider assigned passes the collider test; one whose collider was switched off by
        // disableCollider reads false, as does an object that is inactive or has lost the "Items"
        // tag.
        const bool on = o->activeInHierarchy() && (!c || c->isActiveAndEnabled()) && o->compareTag("Items");
        out = eng::ScenarioValue::scalar(on ? "true" : "false");
        return eng::ScenarioStatus::ok();
    }, onePath);
    // Dumps carry the same lines as a bare "counters", so text copied from a dump can go straight
    // into a "contains" check.
    reg.addDumpSection("counters", [](eng::World& w) { return nlohmann::json(counterLines(w)); });
    return true;
}();

}  // namespace
