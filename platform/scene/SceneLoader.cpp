/*
 * Turns JSON scene and template files into GameObject trees and reports failures with the file,
 * line and JSON pointer at fault. SceneLoader reads and caches parsed documents; for each build it
 * makes a Builder, which walks the JSON, creates objects and components, and writes their fields
 * through FieldCodec, passing itself as the resolver. References are only queued during that walk
 * and are filled in once the file's whole tree exists. A template is built by the same walk,
 * nested, with its own document and reference scope. The build list has to be opened before scenes
 * can be built by index.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace eng {

namespace fs = std::filesystem;

// ---- line numbers ------------------------------------------------------------

namespace {

// A minimal cursor over JSON text, used only to find where a value starts, since the parsed tree
// carries no positions. It does not validate: on anything unexpected its methods return false or
// stop at the end. The cursor may step past the end after a cut-off string, so done() compares
// with >= and users of `i` must clamp it.
struct Scanner {
    std::string_view t;
    size_t i = 0;
    bool done() const { return i >= t.size(); }
    // The '\0' at the end of the text matches none of the characters callers compare with, so they
    // need no separate bounds check.
    char peek() const { return done() ? '\0' : t[i]; }
    void ws() {
        while (!done() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    }
    void skipString() {
        // The cursor must be on the opening quote; it ends just after the closing one. A backslash
        // skips two characters, so an escaped quote does not end the string.
        ++i;
        while (!done() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
        ++i;
    }
    // Keys in scene files are plain names; escapes other than \" and \\ are
    // kept as written, which only costs a line number in a message.
    std::string readString() {
        std::string s;
        ++i;
        while (!done() && t[i] != '"') {
            if (t[i] == '\\' && i + 1 < t.size()) {
                ++i;
                s += t[i] == '"' || t[i] == '\\' || t[i] == '/' ? t[i] : '\\';
                if (s.back() == '\\') s += t[i];
            } else {
                s += t[i];
            }
            ++i;
        }
        ++i;
        return s;
    }
    void skipValue() {
        ws();
        if (done()) return;
        char c = t[i];
        if (c == '"') {
            skipString();
        } else if (c == '{' || c == '[') {
            // One counter serves both bracket kinds, which is enough because the text is
            // well-formed JSON. For [{"a": "}"}] it runs 1, 2, 1, 0: the brace inside the string
            // is never seen, because strings are skipped whole.
            int depth = 0;
            do {
                c = t[i];
                if (c == '"') {
                    skipString();
                    continue;
                }
                if (c == '{' || c == '[') ++depth;
                else if (c == '}' || c == ']') --depth;
                ++i;
            } while (depth > 0 && !done());
        } else {
            while (!done() && !std::strchr(",}] \t\r\n", t[i])) ++i;
        }
    }
    // Moves to the member `key` of the object at the cursor.
    bool member(const std::string& key) {
        // Steps over the '{', so the cursor must be on it. On success the cursor rests on the
        // member's value, not its key, ready for the next step down. On false it is left wherever
        // the search ended. If a key is repeated, the first one is taken.
        ++i;
        while (true) {
            ws();
            if (peek() != '"') return false;
            std::string k = readString();
            ws();
            if (peek() != ':') return false;
            ++i;
            ws();
            if (k == key) return true;
            skipValue();
            ws();
            if (peek() != ',') return false;
            ++i;
        }
    }
    // Moves to the element at `index` of the array at the cursor by skipping that many values and
    // their commas. An index equal to the array's length fails: for [7] and index 1, the 7 is
    // skipped and ']' is found where a comma is needed. The last check covers index 0 of an empty
    // array.
    bool element(size_t index) {
        ++i;
        for (size_t k = 0; k < index; ++k) {
            ws();
            if (peek() == ']') return false;
            skipValue();
            ws();
            if (peek() != ',') return false;
            ++i;
        }
        ws();
        return peek() != ']' && !done();
    }
};

}  // namespace

// Follows the pointer one token at a time and returns the 1-based line of the value it names. If a
// step cannot be followed, the line of the deepest value reached is returned, so a message still
// lands near the right place.
int jsonLineOf(std::string_view text, std::string_view pointer) {
    Scanner s{text};
    s.ws();
    // `best` moves only after a step succeeds, because a failed search leaves the cursor in the
    // middle of the container. An empty pointer gives the line where the top value starts.
    size_t best = s.i;
    while (!pointer.empty() && pointer.front() == '/') {
        pointer.remove_prefix(1);
        size_t slash = pointer.find('/');
        std::string tok;
        // Undoes the escaping of JSON pointers: "a~1b" becomes "a/b", and "~0" becomes "~". When
        // no slash follows, `slash` is npos and the minimum with the size takes the whole
        // remainder.
        for (size_t k = 0; k < std::min(slash, pointer.size()); ++k) {
            if (pointer[k] == '~' && k + 1 < pointer.size()) {
                tok += pointer[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                tok += pointer[k];
            }
        }
        pointer = slash == std::string_view::npos ? std::string_view{} : pointer.substr(slash);
        s.ws();
        bool ok = false;
        if (s.peek() == '{') {
            ok = s.member(tok);
        } else if (s.peek() == '[') {
            size_t index = 0;
            auto r = std::from_chars(tok.data(), tok.data() + tok.size(), index);
            // The whole token has to be a number: "1x" parses as 1 but stops short of the token's
            // end, so it is refused.
            ok = !tok.empty() && r.ec == std::errc() && r.ptr == tok.data() + tok.size() && s.element(index);
        }
        if (!ok) break;
        best = s.i;
    }
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(best, text.size())), '\n'));
}

// `pointer` must be a path into this document's own JSON, since the line is looked up in this
// document's text. The empty pointer, meaning the whole file, is printed as "/".
std::string SceneLoader::Document::error(const std::string& pointer, const std::string& message) const {
    return fullPath + ":" + std::to_string(jsonLineOf(text, pointer)) + ": at " + (pointer.empty() ? "/" : pointer) +
           ": " + message;
}

// ---- building ----------------------------------------------------------------

namespace {

using Document = SceneLoader::Document;

// Writes every kind of reference through Ref<Handled>, so a slot must be laid out like one
// whatever its target type. Callers pass the typed pointer, which lets the compiler convert it to
// Handled* before it is stored.
void setRef(void* slot, Handled* h) { *static_cast<Ref<Handled>*>(slot) = Ref<Handled>(h); }

// A reference still to be filled in. `slot` is an address inside a built component, so that
// storage must not move or be freed before resolve() runs, and `type` must live as long. `pointer`
// is kept for the error message.
struct PendingRef {
    void* slot;
    const FieldType* type;
    std::string path;
    std::string pointer;
};

// The objects a file's references are resolved against: a scene's roots (paths
// start with a root's name) or a template's root (paths start below it).
struct Scope {
    bool isTemplate = false;
    std::vector<GameObject*> roots;
    std::vector<PendingRef> pending;

    GameObject* find(const std::string& path) const {
        // In a template "." names the root itself and is passed on as the empty path. The root's
        // own name is not part of the path, so an instance can be renamed without affecting the
        // template's references.
        if (isTemplate) return roots.empty() ? nullptr : roots[0]->find(path == "." ? "" : path);
        // "A/B/C" splits into the root name "A" and the rest "B/C". Root names may repeat: each
        // root called "A" is tried until one contains "B/C", while a plain "A" gives the first of
        // them.
        size_t slash = path.find('/');
        std::string_view head = std::string_view(path).substr(0, slash);
        std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
        for (GameObject* r : roots)
            if (r->name() == head) {
                if (rest.empty()) return r;
                if (GameObject* g = r->find(rest)) return g;
            }
        return nullptr;
    }
};

const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "overrides"};
// The subset of the object keys that an override may also set on an object inside an instance. A
// new property needs an entry in both lists and a branch in applyProperty(), whose last branch
// takes any name it does not know as a scale.
const char* const kPropertyKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

template <size_t N>
bool oneOf(const std::string& k, const char* const (&list)[N]) {
    for (const char* s : list)
        if (k == s) return true;
    return false;
}

// Holds the state of one build: the current document and scope, the chain of templates being
// expanded, and the depth and object counts. The two counts run across nested templates, so the
// limits apply to the expanded result and not to each file. A failing step records its message in
// `error` and returns false or null, and the callers pass that up unchanged, apart from the places
// of use that instantiate() adds.
class Builder final : public FieldResolver {
public:
    Builder(SceneLoader& loader, World& world) : loader_(loader), world_(world) {}

    std::string error;

    bool buildScene(const Document& doc, std::vector<std::unique_ptr<GameObject>>& out) {
        doc_ = &doc;
        Scope scope;
        scope_ = &scope;
        const Json& j = doc.json;
        if (!j.is_object()) return fail("", std::string("a scene is an object with \"objects\", got ") + jsonKindName(j));
        for (auto& [k, v] : j.items())
            if (k != "objects") return fail("/" + FieldCodec::escapePointer(k), "unknown key \"" + k + "\" (a scene has \"objects\")");
        auto it = j.find("objects");
        if (it == j.end()) return true;  // an empty scene is a valid one
        if (!it->is_array()) return fail("/objects", std::string("expected an array of objects, got ") + jsonKindName(*it));
        // Roots are collected locally and handed to `out` only after references resolve, so a
        // failed build leaves `out` as it was and frees what had been made.
        std::vector<std::unique_ptr<GameObject>> roots;
        for (size_t i = 0; i < it->size(); ++i) {
            auto o = buildObject((*it)[i], "/objects/" + std::to_string(i));
            if (!o) return false;
            scope.roots.push_back(o.get());
            roots.push_back(std::move(o));
        }
        if (!resolve(scope)) return false;
        out = std::move(roots);
        return true;
    }

    // A template's root, built and with its own references resolved; `at` is
    // the place that names it (for cycle and read errors).
    std::unique_ptr<GameObject> instantiate(const std::string& path, const std::string& at) {
        // The stack holds the templates now being expanded, not all those used, so the same
        // template may appear many times side by side. If a.json uses b.json and b.json uses
        // a.json, the message reads "a.json -> b.json -> a.json".
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
            std::string chain;
            for (auto& s : stack_) chain += s + " -> ";
            fail(at, "template cycle: " + chain + path);
            return nullptr;
        }
        std::string err;
        // Failures up to here are reported while doc_ is still the file that names the template,
        // which is the file `at` points into.
        const Document* tdoc = loader_.document(path, err);
        if (!tdoc) {
            fail(at, "template \"" + path + "\" cannot be used: " + err);
            return nullptr;
        }
        // From here errors and references belong to the template's file. The outer document and
        // scope must be put back on failure too, because the caller goes on to use them with its
        // own pointers.
        const Document* outerDoc = doc_;
        Scope* outerScope = scope_;
        Scope scope;
        scope.isTemplate = true;
        doc_ = tdoc;
        scope_ = &scope;
        stack_.push_back(path);
        std::unique_ptr<GameObject> root = buildObject(tdoc->json, "");
        if (root) {
            scope.roots.push_back(root.get());
            // The template's references are settled before the using file adds children or applies
            // overrides, so those additions cannot change what they point to.
            if (!resolve(scope)) root.reset();
        }
        stack_.pop_back();
        doc_ = outerDoc;
        scope_ = outerScope;
        // Each level of nesting adds the place that used the template as the failure passes
        // outward, innermost first. doc_ is null when the template was asked for directly, and
        // then there is no place to add.
        if (!root && doc_) error += " (used at " + doc_->fullPath + ":" + std::to_string(jsonLineOf(doc_->text, at)) + ")";
        return root;
    }

    // ---- FieldResolver ----
    bool reference(void* slot, const FieldType& type, const std::string& path, const std::string& where,
                   std::string& err) override {
        // Resolved once the whole file is built, so references may point forward.
        scope_->pending.push_back({slot, &type, path, where});
        // Succeeds even for a path that names nothing; that is found out in resolve(). The entry
        // goes to the current scope, so a reference given in an override is resolved against the
        // file that wrote the override, not against the template.
        return true;
    }
    bool templateRef(TemplateRef& slot, const std::string& path, std::string& err) override {
        std::string why;
        // Only loads and parses the file, to catch a bad path at load time; nothing is
        // instantiated. A template may therefore hold a TemplateRef to itself without counting as
        // a cycle.
        if (!loader_.document(path, why)) {
            err = "template \"" + path + "\" does not resolve: " + why;
            return false;
        }
        slot.path = path;
        return true;
    }
    bool asset(void* slot, const FieldType& type, const std::string& name, std::string& err) override {
        std::string why;
        Asset* a = world_.assets().get(type.assetKind, name, why);
        if (!a) {
            err = std::string(type.assetKind) + " \"" + name + "\" does not resolve: " + why;
            return false;
        }
        type.assetAssign(slot, a);
        return true;
    }

private:
    // Returns false so that callers can report and leave in one statement. The pointer is taken as
    // one into doc_, whichever file that is at the moment.
    bool fail(const std::string& pointer, const std::string& message) {
        error = doc_ ? doc_->error(pointer, message) : message;
        return false;
    }

    // Order matters here: the base object (new or from a template), then its properties,
    // components, children, and overrides last. Overrides can thus reach children and components
    // added by this same object, and they win over a property set directly on it. Null means
    // failure with `error` set, and the partly built tree is freed on the way out.
    std::unique_ptr<GameObject> buildObject(const Json& j, const std::string& at) {
        // Each level of children (and each template instance) is a call here:
        // a file nested thousands deep would run the stack out.
        struct Level {
            // Holds a reference to depth_, so the destructor takes the level back on every return
            // path, early failures included.
            int& d;
            explicit Level(int& depth) : d(++depth) {}
            ~Level() { --d; }
        } level(depth_);
        if (depth_ > SceneLoader::kMaxDepth) {
            fail(at, "objects nest deeper than " + std::to_string(SceneLoader::kMaxDepth) +
                         " levels (children and template instances together)");
            return nullptr;
        }
        if (++objects_ > SceneLoader::kMaxObjects) {
            fail(at, "more than " + std::to_string(SceneLoader::kMaxObjects) +
                         " objects in one scene or template instance, templates expanded");
            return nullptr;
        }
        if (!j.is_object()) {
            fail(at, std::string("expected an object, got ") + jsonKindName(j));
            return nullptr;
        }
        for (auto& [k, v] : j.items())
            if (!oneOf(k, kObjectKeys)) {
                fail(at + "/" + FieldCodec::escapePointer(k),
                     "unknown key \"" + k + "\" (an object has name, tag, layer, active, position, rotation, scale, "
                     "components, children, template, overrides)");
                return nullptr;
            }
        std::unique_ptr<GameObject> obj;
        auto t = j.find("template");
        if (t != j.end()) {
            if (!t->is_string() || t->get_ref<const std::string&>().empty()) {
                fail(at + "/template", std::string("expected a template path, got ") + jsonKindName(*t));
                return nullptr;
            }
            obj = instantiate(t->get<std::string>(), at + "/template");
            if (!obj) return nullptr;
            // Both this call and the nested one for the template's root counted the same object.
            // For a template whose root has two children the count goes 1, 2, 3, 4 and then back
            // to 3.
            --objects_;  // the instance is the template's root, counted there
        } else {
            if (j.contains("overrides")) {
                fail(at + "/overrides", "overrides belong to template instances (an object with \"template\")");
                return nullptr;
            }
            obj = std::make_unique<GameObject>("GameObject");
        }
        for (auto& [k, v] : j.items())
            if (oneOf(k, kPropertyKeys) && !applyProperty(*obj, k, v, at + "/" + k)) return nullptr;
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) {
                fail(at + "/components", std::string("expected an array of components, got ") + jsonKindName(*c));
                return nullptr;
            }
            for (size_t i = 0; i < c->size(); ++i)
                if (!buildComponent(*obj, (*c)[i], at + "/components/" + std::to_string(i))) return nullptr;
        }
        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) {
                fail(at + "/children", std::string("expected an array of objects, got ") + jsonKindName(*c));
                return nullptr;
            }
            for (size_t i = 0; i < c->size(); ++i) {
                auto child = buildObject((*c)[i], at + "/children/" + std::to_string(i));
                if (!child) return nullptr;
                obj->addChild(std::move(child));
            }
        }
        if (auto o = j.find("overrides"); o != j.end() && !applyOverrides(*obj, *o, at + "/overrides")) return nullptr;
        return obj;
    }

    bool applyProperty(GameObject& obj, const std::string& key, const Json& v, const std::string& at) {
        // Passes a true condition through; otherwise records the expected and actual kinds and
        // yields false.
        auto expect = [&](bool ok, const char* what) { return ok || fail(at, std::string("expected ") + what + ", got " + jsonKindName(v)); };
        if (key == "name") {
            if (!expect(v.is_string(), "a string")) return false;
            obj.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!expect(v.is_string(), "a string")) return false;
            obj.setTag(v.get<std::string>());
        } else if (key == "layer") {
            int32_t layer = 0;
            // `where` is a copy because fromJson() may narrow it to the offending part. The
            // messages in this function still use `at`, the property as a whole.
            std::string where = at, err;
            if (!FieldCodec::fromJson(v, &layer, fieldTypeOf<int32_t>(), *this, where, err)) return fail(at, err);
            obj.setLayer(layer);
        } else if (key == "active") {
            if (!expect(v.is_boolean(), "true or false")) return false;
            obj.setActive(v.get<bool>());
        } else {
            std::string where = at, err;
            if (key == "rotation") {
                Quat q;
                if (!FieldCodec::fromJson(v, &q, fieldTypeOf<Quat>(), *this, where, err)) return fail(at, err);
                obj.transform().setLocalRotation(q);
            } else {
                Vec3 p;
                if (!FieldCodec::fromJson(v, &p, fieldTypeOf<Vec3>(), *this, where, err)) return fail(at, err);
                if (key == "position") obj.transform().setLocalPosition(p);
                else obj.transform().setLocalScale(p);
            }
        }
        return true;
    }

    bool buildComponent(GameObject& obj, const Json& j, const std::string& at) {
        if (!j.is_object()) return fail(at, std::string("expected a component object, got ") + jsonKindName(j));
        auto cls = j.find("class");
        if (cls == j.end() || !cls->is_string())
            return fail(at, "a component names its class: {\"class\": \"Name\", ...fields}");
        const std::string& name = cls->get_ref<const std::string&>();
        const ComponentRegistry::Entry* entry = ComponentRegistry::instance().find(name);
        if (!entry) return fail(at + "/class", "unknown component \"" + name + "\"");
        // The component is attached before its fields are read, so the object owns it from the
        // start and queued reference slots point into the instance that stays. A failure in a
        // field leaves cleanup to the object's owner.
        Component* c = obj.attach(entry->make(), entry->handlerBits);
        return applyFields(*c, j, at, true);
    }

    // Keys are not limited to plain field names: FieldCodec::find() also takes paths such as
    // "map[1].name". With `hasClass` the "class" key is skipped as already used; in overrides it
    // is looked up like any other field. "enabled" is tested before the lookup, so a declared
    // field of that name could not be reached.
    bool applyFields(Component& c, const Json& j, const std::string& at, bool hasClass) {
        for (auto& [k, v] : j.items()) {
            std::string where = at + "/" + FieldCodec::escapePointer(k);
            if (hasClass && k == "class") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return fail(where, std::string("expected true or false, got ") + jsonKindName(v));
                c.setEnabled(v.get<bool>());
                continue;
            }
            std::string err;
            FieldSlot slot = FieldCodec::find(c, k, err);
            if (!slot) return fail(where, err);
            // On failure `where` has been moved to the offending part, so the message can point
            // inside an array or record instead of at the whole field.
            if (!FieldCodec::fromJson(v, slot.ptr, *slot.type, *this, where, err)) return fail(where, err);
        }
        return true;
    }

    bool applyOverrides(GameObject& root, const Json& j, const std::string& at) {
        if (!j.is_object())
            return fail(at, std::string("expected an object of object paths, got ") + jsonKindName(j));
        // Spans all paths of this override block, not just one object, because "" and "." both
        // lead to the root. "Class" and "Class#0" likewise name the same component.
        std::vector<const Component*> seen;
        for (auto& [path, body] : j.items()) {
            std::string p = at + "/" + FieldCodec::escapePointer(path);
            GameObject* target = root.find(path == "." ? "" : path);
            if (!target) return fail(p, "no object \"" + path + "\" in this instance");
            if (!body.is_object()) return fail(p, std::string("expected an object, got ") + jsonKindName(body));
            for (auto& [key, value] : body.items()) {
                std::string kp = p + "/" + FieldCodec::escapePointer(key);
                if (oneOf(key, kPropertyKeys)) {
                    if (!applyProperty(*target, key, value, kp)) return false;
                    continue;
                }
                // "Class" or "Class#n" for the n-th component of that class.
                std::string cls = key;
                // Counting starts at 0 and a missing suffix means 0, so "Light" is the first Light
                // and "Light#1" the second.
                size_t nth = 0;
                if (size_t hash = key.find('#'); hash != std::string::npos) {
                    cls = key.substr(0, hash);
                    std::string n = key.substr(hash + 1);
                    auto r = std::from_chars(n.data(), n.data() + n.size(), nth);
                    if (n.empty() || r.ec != std::errc() || r.ptr != n.data() + n.size())
                        return fail(kp, "\"" + key + "\" is not Class or Class#n");
                }
                Component* comp = nullptr;
                size_t count = 0;
                for (auto& c : target->components())
                    if (cls == c->className() && count++ == nth) comp = c.get();
                if (!comp) {
                    // Separates a mistyped name from a real component class that this object
                    // lacks, or has fewer of than the number asks for.
                    if (!ComponentRegistry::instance().find(cls))
                        return fail(kp, "\"" + key + "\" is neither an object property nor a known component");
                    return fail(kp, "\"" + (path.empty() ? std::string(".") : path) + "\" has no component " + key);
                }
                if (std::find(seen.begin(), seen.end(), comp) != seen.end())
                    return fail(kp, "component " + key + " is overridden twice");
                seen.push_back(comp);
                if (!value.is_object()) return fail(kp, std::string("expected an object of fields, got ") + jsonKindName(value));
                if (!applyFields(*comp, value, kp, false)) return false;
            }
        }
        return true;
    }

    // Must run after the scope's roots are set and while every queued slot is still alive. It
    // stops at the first reference that cannot be filled, and the caller then discards the whole
    // tree.
    bool resolve(Scope& scope) {
        for (auto& p : scope.pending) {
            GameObject* o = scope.find(p.path);
            if (!o)
                return fail(p.pointer, "reference \"" + p.path + "\" does not resolve: no such object in this " +
                                           (scope.isTemplate ? "template" : "scene"));
            switch (p.type->kind) {
                case FieldKind::ObjectRef: setRef(p.slot, o); break;
                case FieldKind::TransformRef: setRef(p.slot, &o->transform()); break;
                // What is left is a component reference. The field's type does the lookup on the
                // object, as only it knows which class the slot accepts.
                default: {
                    Component* c = p.type->findComponent(*o);
                    if (!c)
                        return fail(p.pointer, "reference \"" + p.path + "\" does not resolve: the object has no " +
                                                   p.type->name);
                    setRef(p.slot, c);
                }
            }
        }
        scope.pending.clear();
        return true;
    }

    SceneLoader& loader_;
    World& world_;
    const Document* doc_ = nullptr;
    Scope* scope_ = nullptr;
    std::vector<std::string> stack_;
    int depth_ = 0;
    size_t objects_ = 0;
};

}  // namespace

// ---- the loader ----------------------------------------------------------------

SceneLoader::SceneLoader(std::string dataDir) : dataDir_(std::move(dataDir)) {}

// Returns a parsed file, from the cache when it was read before, so a cached file changed on disk
// is not seen until its entry is erased. The cache owns documents through pointers, so a returned
// one stays put while others are loaded and is valid until its entry goes. Failures are not cached
// and the next call tries again.
const SceneLoader::Document* SceneLoader::document(const std::string& path, std::string& error) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
    auto doc = std::make_unique<Document>();
    doc->path = path;
    doc->fullPath = (fs::path(dataDir_) / path).string();
    // Names are relative to the data folder and stay inside it, as asset names do.
    bool inside = !path.empty() && fs::path(path).is_relative();
    // Any ".." part is refused, even in "a/../b.json", which would end up inside the folder.
    for (const fs::path& part : fs::path(path)) inside = inside && part != "..";
    if (!inside) {
        error = "\"" + path + "\" is outside the data folder (name files relative to it, without \"..\")";
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(doc->fullPath, ec)) {
        error = doc->fullPath + ": no such file";
        return nullptr;
    }
    std::ifstream in(doc->fullPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        error = doc->fullPath + ": cannot be read";
        return nullptr;
    }
    doc->text = ss.str();
    try {
        doc->json = Json::parse(doc->text);
    } catch (const Json::parse_error& e) {
        // The parser's byte position counts from 1, so byte 5 means four characters come before
        // the error and only their newlines are counted. The test for zero keeps the subtraction
        // from wrapping around.
        size_t upto = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, doc->text.size());
        int line = 1 + static_cast<int>(std::count(doc->text.begin(), doc->text.begin() + static_cast<std::ptrdiff_t>(upto), '\n'));
        std::string what = e.what();
        // Drops the library's bracketed exception tag at the front of the message and keeps the
        // readable part.
        if (size_t b = what.find("] "); b != std::string::npos) what = what.substr(b + 2);
        error = doc->fullPath + ":" + std::to_string(line) + ": malformed JSON: " + what;
        return nullptr;
    }
    const Document* raw = doc.get();
    cache_[path] = std::move(doc);
    return raw;
}

bool SceneLoader::open(std::string& error) {
    // Cleared first, so after a failed open there are no scenes to build by index, not those of an
    // earlier list.
    scenes_.clear();
    cache_.erase("build.json");  // the list is read fresh each time
    const Document* doc = document("build.json", error);
    if (!doc) return false;
    const Json& j = doc->json;
    if (!j.is_object() || !j.contains("scenes")) {
        error = doc->error("", "the build list is an object with \"scenes\": [scene paths by build index]");
        return false;
    }
    for (auto& [k, v] : j.items())
        if (k != "scenes") {
            error = doc->error("/" + FieldCodec::escapePointer(k), "unknown key \"" + k + "\"");
            return false;
        }
    const Json& list = j["scenes"];
    if (!list.is_array()) {
        error = doc->error("/scenes", std::string("expected an array of scene paths, got ") + jsonKindName(list));
        return false;
    }
    std::vector<std::string> scenes;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = "/scenes/" + std::to_string(i);
        if (!list[i].is_string()) {
            error = doc->error(at, std::string("expected a scene path, got ") + jsonKindName(list[i]));
            return false;
        }
        std::error_code ec;
        // Only the file's existence is checked here; a scene with bad contents is reported when it
        // is built.
        if (!fs::is_regular_file(fs::path(dataDir_) / list[i].get<std::string>(), ec)) {
            error = doc->error(at, "no scene file \"" + list[i].get<std::string>() + "\"");
            return false;
        }
        scenes.push_back(list[i].get<std::string>());
    }
    scenes_ = std::move(scenes);
    return true;
}

bool SceneLoader::buildScene(World& world, const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
                             std::string& error) {
    const Document* doc = document(path, error);
    if (!doc) return false;
    Builder b(*this, world);
    const bool built = b.buildScene(*doc, roots);
    // The message has to be copied out before the cache entry is erased below, after which `doc`
    // no longer points to anything.
    if (!built) error = b.error;
    // A scene file is read only when the scene loads, and its parsed tree
    // is several times the file: it is not kept (templates are, for the
    // objects made from them in play).
    cache_.erase(path);
    return built;
}

bool SceneLoader::buildScene(World& world, int buildIndex, std::vector<std::unique_ptr<GameObject>>& roots,
                             std::string& error) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    return buildScene(world, scenes_[static_cast<size_t>(buildIndex)], roots, error);
}

// Each call builds a fresh tree from the cached document, and the caller owns it. The empty `at`
// goes with a builder that has no current document, so a template that cannot be loaded is
// reported without a place of use.
std::unique_ptr<GameObject> SceneLoader::buildTemplate(World& world, const TemplateRef& ref, std::string& error) {
    if (ref.empty()) {
        error = "empty template reference";
        return nullptr;
    }
    Builder b(*this, world);
    auto root = b.instantiate(ref.path, "");
    if (!root) error = b.error;
    return root;
}

}  // namespace eng
