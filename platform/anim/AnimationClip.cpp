/*
 * Loads animation clips from JSON files and checks them strictly. The asset store calls the loader
 * registered here with a clip name; it finds the file, reads it whole and passes the text to
 * parse, which builds the clip field by field. The first problem ends parsing with a null result
 * and an error naming the file and, for most problems, the JSON Pointer of the spot. The tracks
 * are flattened into one list of keys, grouped by track and sorted by time within each group.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

void AnimationKey::fields(FieldVisitor& f) {
    f("path", path);
    f("time", time);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
}

// parse fills only the time and function of an event; the argument fields keep their defaults for
// clips loaded from a file.
void AnimationEvent::fields(FieldVisitor& f) {
    f("time", time);
    f("function", function);
    f("argKind", argKind);
    f("intParameter", intParameter);
    f("floatParameter", floatParameter);
    f("boolParameter", boolParameter);
    f("stringParameter", stringParameter);
}

namespace {

using Json = nlohmann::json;

// Escapes a key for a JSON Pointer, where "/" separates steps and "~" starts an escape. The track
// "Body/Arm" becomes "Body~1Arm", so an error at its first key reads "/tracks/Body~1Arm/0". Going
// character by character keeps an inserted "~" from being escaped again.
std::string escapePointer(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Holds references to the caller's file name and error text, so it must not outlive them. Its
// checks return false after writing the error, which lets callers pass the result straight on.
struct Reader {
    const std::string& file;
    std::string& error;
    // Returns false so that a check can report and fail in one statement. An empty `at` means the
    // document's root and is shown as "/".
    bool fail(const std::string& at, const std::string& what) {
        error = file + ": at " + (at.empty() ? "/" : at) + ": " + what;
        return false;
    }
    bool number(const Json& j, const std::string& at, float& out) {
        if (!j.is_number()) return fail(at, "expected a number");
        out = j.get<float>();
        return true;
    }
    bool vec3(const Json& j, const std::string& at, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return fail(at, "expected [x, y, z]");
        // All three are checked before `out` is written, so a bad vector leaves it whole, and the
        // error names the element: index 1 adds "/1".
        for (size_t i = 0; i < 3; ++i)
            if (!j[i].is_number()) return fail(at + "/" + std::to_string(i), "expected a number");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
};

}  // namespace

// Gives the caller ownership of the clip, or null with `error` set. `error` is not cleared on
// success, so judge by the pointer.
std::unique_ptr<AnimationClip> AnimationClip::parse(const std::string& text, const std::string& file,
                                                    std::string& error) {
    // The last argument turns exceptions off; broken text comes back as a discarded value, tested
    // below.
    Json root = Json::parse(text, nullptr, false);
    Reader r{file, error};
    if (root.is_discarded()) {
        r.fail("", "not valid JSON");
        return nullptr;
    }
    if (!root.is_object()) {
        r.fail("", "expected an object with length, loop, tracks and events");
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    // Walks the fields present instead of looking up the expected ones, so a misspelt name is an
    // error and not silently ignored. A field left out keeps the clip's default.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string at = "/" + escapePointer(it.key());
        if (it.key() == "length") {
            if (!r.number(*it, at, clip->length)) return nullptr;
            if (clip->length <= 0) {
                r.fail(at, "a clip lasts longer than 0 seconds");
                return nullptr;
            }
        } else if (it.key() == "loop") {
            if (!it->is_boolean()) {
                r.fail(at, "expected true or false");
                return nullptr;
            }
            clip->loop = it->get<bool>();
        } else if (it.key() == "tracks") {
            if (!it->is_object()) {
                r.fail(at, "expected an object of child paths");
                return nullptr;
            }
            for (auto t = it->begin(); t != it->end(); ++t) {
                const std::string tat = at + "/" + escapePointer(t.key());
                // An empty list is refused as well: a track that is named must have at least one
                // key.
                if (!t->is_array() || t->empty()) {
                    r.fail(tat, "expected a list of keys");
                    return nullptr;
                }
                // "." in the file stands for the empty path.
                const std::string path = t.key() == "." ? std::string() : t.key();
                // An index, not an iterator, because push_back below may move the keys and
                // invalidate iterators.
                const size_t first = clip->keys.size();
                for (size_t i = 0; i < t->size(); ++i) {
                    const Json& k = (*t)[i];
                    const std::string kat = tat + "/" + std::to_string(i);
                    if (!k.is_object()) {
                        r.fail(kat, "expected a key object");
                        return nullptr;
                    }
                    // Only the time is required; a position, rotation or scale left out keeps the
                    // default of AnimationKey.
                    AnimationKey key;
                    key.path = path;
                    bool hasTime = false;
                    for (auto f = k.begin(); f != k.end(); ++f) {
                        const std::string fat = kat + "/" + escapePointer(f.key());
                        bool ok = true;
                        if (f.key() == "time") {
                            ok = r.number(*f, fat, key.time);
                            // Set even when the number was bad, which does no harm as the failed
                            // check returns below.
                            hasTime = true;
                        }
                        else if (f.key() == "position") ok = r.vec3(*f, fat, key.position);
                        else if (f.key() == "rotation") ok = r.vec3(*f, fat, key.rotation);
                        else if (f.key() == "scale") ok = r.vec3(*f, fat, key.scale);
                        else ok = r.fail(fat, "unknown key field (time, position, rotation, scale)");
                        if (!ok) return nullptr;
                    }
                    if (!hasTime) {
                        r.fail(kat, "a key needs its time");
                        return nullptr;
                    }
                    clip->keys.push_back(key);
                }
                // Sorts only the keys this track added, so tracks stay in separate runs: times 0,
                // 1, 0.5 become 0, 0.5, 1. Being stable, it keeps keys with equal times in file
                // order.
                std::stable_sort(clip->keys.begin() + long(first), clip->keys.end(),
                                 [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
            }
        } else if (it.key() == "events") {
            if (!it->is_array()) {
                r.fail(at, "expected a list of events");
                return nullptr;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& e = (*it)[i];
                const std::string eat = at + "/" + std::to_string(i);
                // The order matters: contains needs an object to be useful, and indexing a const
                // object by a missing key is undefined. The time may be absent and then keeps its
                // default, although the message shows both fields.
                if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
                    r.fail(eat, "expected { \"time\": T, \"function\": NAME }");
                    return nullptr;
                }
                AnimationEvent ev;
                for (auto f = e.begin(); f != e.end(); ++f) {
                    const std::string fat = eat + "/" + escapePointer(f.key());
                    if (f.key() == "time") {
                        if (!r.number(*f, fat, ev.time)) return nullptr;
                    } else if (f.key() == "function") {
                        ev.function = f->get<std::string>();
                    } else {
                        r.fail(fat, "unknown event field (time, function)");
                        return nullptr;
                    }
                }
                // Events stay in file order; unlike keys, they are not sorted by time.
                clip->events.push_back(ev);
            }
        } else {
            r.fail(at, "unknown clip field (length, loop, tracks, events)");
            return nullptr;
        }
    }
    // Checked after the loop, when the length is final wherever it stood in the file, or if it was
    // absent. The margin forgives rounding: with a length of 2, a key at 2.00005 passes and one at
    // 2.001 is refused. Only keys are compared here, not events.
    for (size_t i = 0; i < clip->keys.size(); ++i)
        if (clip->keys[i].time > clip->length + 1e-4f) {
            error = file + ": a key of track \"" + clip->keys[i].path + "\" at " + std::to_string(clip->keys[i].time) +
                    " s lies past the clip's length of " + std::to_string(clip->length) + " s";
            return nullptr;
        }
    return clip;
}

// Call this on a store before asking it for clips, since it supplies the loader for that asset
// kind.
void registerAnimClips(AssetStore& store) {
    store.registerKind(AnimationClip::kAssetKind, [](AssetStore& s, const std::string& name, std::string& error)
                                                      -> std::unique_ptr<Asset> {
        // The name becomes part of a path, so parent steps and a leading slash are refused; two
        // dots in a row are refused anywhere, even in "a..b". The empty test comes first because
        // front() needs a character.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
            error = "bad clip name \"" + name + "\"";
            return nullptr;
        }
        // Inner slashes are allowed, so "hero/walk" leads to anims/hero/walk.json under the data
        // directory.
        const std::filesystem::path file = std::filesystem::path(s.dataDir()) / "anims" / (name + ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "no animation clip \"" + name + "\" (looked for " + file.string() + ")";
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        return AnimationClip::parse(ss.str(), file.string(), error);
    });
}

}  // namespace eng
