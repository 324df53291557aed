/*
 * Converts component fields between memory, JSON and plain text, guided by the FieldType that
 * describes each field. A path is resolved by find to a slot, an address with its type, which the
 * text and JSON functions can then read or write. Text for the richer kinds is first turned into
 * JSON, so fromJson holds their checks, and it recurses through arrays and records as toJson does.
 * Names of objects, templates and assets go to a FieldResolver; WorldFieldResolver looks them up
 * in a running world. Failures leave their reason in the error string.
 */
#include "platform/scene/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/AssetStore.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace eng {

namespace {

// Every Ref<T> is one slot id, whatever T is, and every target's slot points at
// its Handled base; so a reference field can be read and written generically.
Handled* refTarget(const void* slot) { return static_cast<const Ref<Handled>*>(slot)->get(); }
void setRef(void* slot, Handled* h) { *static_cast<Ref<Handled>*>(slot) = Ref<Handled>(h); }

// With no precision given, to_chars writes the shortest text that reads back as the same float,
// and it ignores the locale, so the decimal mark is a point everywhere. It adds no terminator,
// hence the string is built from the end pointer.
std::string floatText(float f) {
    if (f == 0) f = 0;  // no "-0" from rotations that come out at minus zero
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// Shortest decimal of the float, so dumps read 0.1 and not 0.10000000149.
Json floatJson(float f) {
    // JSON has no way to write infinity or NaN, so both come out as null.
    if (!std::isfinite(f)) return nullptr;
    return std::stod(floatText(f));
}

// One field of a live component or record: ptr is the field's own storage, so writing through it
// changes the object at once.
struct NamedField {
    const char* name;
    void* ptr;
    const FieldType* type;
};

// Gathers the visited fields in a list that can be searched by name. It keeps the address of each
// type, so the type descriptions must outlive the list.
struct Collector : FieldVisitor {
    std::vector<NamedField> out;
    void visit(const char* name, void* ptr, const FieldType& type) override { out.push_back({name, ptr, &type}); }
};

std::vector<NamedField> collectRecord(void* ptr, const FieldType& type) {
    Collector c;
    type.recordFields(ptr, c);
    // The list is a member of c and not a local variable itself, so without the move it would be
    // copied.
    return std::move(c.out);
}

std::vector<NamedField> collectComponent(Component& comp) {
    Collector c;
    comp.fields(c);
    return std::move(c.out);
}

// Escapes a key for use as one part of a JSON Pointer, where a slash separates parts and a tilde
// starts an escape. Each character is handled once, so the tilde of a new "~1" is not escaped
// again: "a/b~c" becomes "a~1b~0c".
std::string escapeKey(std::string_view key) {
    std::string s;
    for (char ch : key) {
        if (ch == '~') s += "~0";
        else if (ch == '/') s += "~1";
        else s += ch;
    }
    return s;
}

std::string expected(const FieldType& type, const Json& got) {
    return std::string("expected ") + type.name + ", got " + jsonKindName(got);
}

// A JSON number a float can hold (1e39 cannot: converting it is undefined).
bool fitsFloat(const Json& v) {
    if (!v.is_number()) return false;
    // The comparison is made in double, which can hold values beyond the float range, so the test
    // comes before the conversion. Non-finite numbers can arrive from splitNumbers, since
    // from_chars reads "inf" and "nan", and they are refused here.
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Succeeds just for an array of exactly n numbers, which lets callers try one length after
// another. It gives no message of its own, and out may be partly filled on failure, so callers
// pass a scratch array and not the field.
bool readFloats(const Json& v, float* out, size_t n, std::string& error) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!fitsFloat(v[i])) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

bool parseFloat(std::string_view s, float& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars accepts neither leading spaces nor a plus sign, so both are removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing characters, as in "1.5x". A number outside the float range
    // gives an error code and also fails.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads field values and array indexes alike. Unlike parseFloat it strips no spaces, so " 5" is
// refused, as are "5.0" and "3000000000", which does not fit in 32 bits.
bool parseInt(std::string_view s, int32_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseHexColor(std::string_view s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    // Alpha starts at 1, so the seven-character form gives an opaque colour.
    float ch[4] = {1, 1, 1, 1};
    // Each step reads the two digits after the first character and the pairs before it: three
    // steps for length 7, four for length 9. "#ff8000" gives 1, 128/255 (about 0.502) and 0.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned v = 0;
        auto r = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v, 16);
        // A pair such as "1g" parses as 1 but stops one character early, so the pointer test is
        // what catches it.
        if (r.ec != std::errc() || r.ptr != s.data() + 3 + i * 2) return false;
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    c = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// "1,2,3" or "(1, 2, 3)" into JSON numbers.
bool splitNumbers(std::string_view text, Json& out) {
    if (!text.empty() && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    out = Json::array();
    while (true) {
        size_t comma = text.find(',');
        float f;
        // With no comma left, substr takes the rest of the text. An empty piece fails, so "1,,2",
        // "1,2," and empty text are all refused. How many numbers are wanted is not known here;
        // fromJson checks the count.
        if (!parseFloat(text.substr(0, comma), f)) return false;
        out.push_back(f);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

std::string joinFloats(const float* f, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += floatText(f[i]);
    }
    return s;
}

}  // namespace

const char* jsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "object";
        case Json::value_t::array: return "array";
        case Json::value_t::string: return "string";
        case Json::value_t::boolean: return "boolean";
        // The JSON library stores whole numbers as signed or unsigned; messages call both an
        // integer.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        case Json::value_t::number_float: return "number";
        default: return "value";
    }
}

// Checks v against the field's type and writes it to ptr. While it goes down into arrays and
// records, where grows by one JSON Pointer part for each level. Success cuts it back to its old
// length, but failure leaves it as it is, so the caller can tell which part was refused: "/2/a~1b"
// is key "a/b" of element 2.
bool FieldCodec::fromJson(const Json& v, void* ptr, const FieldType& type, FieldResolver& resolver,
                          std::string& where, std::string& error) {
    switch (type.kind) {
        case FieldKind::Int: {
            // The stored kind decides, so 3.0 is refused for an int although it has no fraction.
            if (!v.is_number_integer()) {
                error = expected(type, v);
                return false;
            }
            // Unsigned values need their own comparison: 18446744073709551615 read as int64_t
            // would become -1 and pass the signed range test.
            if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                       : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                          v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
                error = "integer " + v.dump() + " does not fit in 32 bits";
                return false;
            }
            *static_cast<int32_t*>(ptr) = static_cast<int32_t>(v.get<int64_t>());
            return true;
        }
        // Whole numbers are accepted too, so 2 is as good as 2.0 for a float.
        case FieldKind::Float:
            if (!v.is_number()) {
                error = expected(type, v);
                return false;
            }
            if (!fitsFloat(v)) {
                error = "number " + v.dump() + " does not fit in a float";
                return false;
            }
            *static_cast<float*>(ptr) = v.get<float>();
            return true;
        case FieldKind::Bool:
            if (!v.is_boolean()) {
                error = expected(type, v);
                return false;
            }
            *static_cast<bool*>(ptr) = v.get<bool>();
            return true;
        case FieldKind::String:
            if (!v.is_string()) {
                error = expected(type, v);
                return false;
            }
            *static_cast<std::string*>(ptr) = v.get<std::string>();
            return true;
        case FieldKind::Enum: {
            if (!v.is_string()) {
                error = std::string("expected a name of ") + type.name + ", got " + jsonKindName(v);
                return false;
            }
            // Enums are read by name; a number is refused above even if it matches a value.
            const int32_t* x = type.enumInfo->valueOf(v.get_ref<const std::string&>());
            if (!x) {
                error = std::string(type.name) + " has no value named \"" + v.get<std::string>() + "\"";
                return false;
            }
            *static_cast<int32_t*>(ptr) = *x;
            return true;
        }
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4: {
            size_t n = type.kind == FieldKind::Vec2 ? 2 : type.kind == FieldKind::Vec3 ? 3 : 4;
            float f[4];
            // The floats land in a local array first, so a wrong count or a bad element leaves the
            // vector untouched.
            if (!readFloats(v, f, n, error)) {
                error = "expected " + std::string(type.name) + " as an array of " + std::to_string(n) + " numbers, got " +
                        (v.is_array() ? "an array of " + std::to_string(v.size()) : std::string(jsonKindName(v)));
                return false;
            }
            if (n == 2) *static_cast<Vec2*>(ptr) = {f[0], f[1]};
            else if (n == 3) *static_cast<Vec3*>(ptr) = {f[0], f[1], f[2]};
            else *static_cast<Vec4*>(ptr) = {f[0], f[1], f[2], f[3]};
            return true;
        }
        case FieldKind::Quat: {
            float f[4];
            // The array length picks the meaning: three numbers are angles in degrees, four are a
            // quaternion.
            if (readFloats(v, f, 3, error)) {
                *static_cast<Quat*>(ptr) = eulerToQuat({f[0], f[1], f[2]});
                return true;
            }
            if (readFloats(v, f, 4, error)) {
                // JSON lists w last while this constructor takes it first, so [0, 0, 0, 1] becomes
                // w = 1, the identity.
                Quat q(f[3], f[0], f[1], f[2]);
                // A quaternion of almost no length has no usable rotation in it. Longer ones are
                // scaled to unit length, so [0, 0, 0, 2] is stored as the identity.
                if (glm::length(q) < 1e-6f) {
                    error = "a rotation quaternion cannot be zero";
                    return false;
                }
                *static_cast<Quat*>(ptr) = glm::normalize(q);
                return true;
            }
            error = "expected a rotation as [x, y, z] degrees or an [x, y, z, w] quaternion, got " +
                    std::string(jsonKindName(v));
            return false;
        }
        case FieldKind::Color: {
            Color c;
            float f[4];
            // A string that does not parse falls through; readFloats refuses it because it is not
            // an array, and it ends at the shared message below. Array components are stored
            // unclamped, so [2, 0, 0] keeps its 2.
            if (v.is_string() && parseHexColor(v.get_ref<const std::string&>(), c)) {
                *static_cast<Color*>(ptr) = c;
                return true;
            }
            if (readFloats(v, f, 3, error)) {
                *static_cast<Color*>(ptr) = {f[0], f[1], f[2], 1};
                return true;
            }
            if (readFloats(v, f, 4, error)) {
                *static_cast<Color*>(ptr) = {f[0], f[1], f[2], f[3]};
                return true;
            }
            error = "expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + std::string(jsonKindName(v));
            return false;
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // Null and the empty string both clear the reference without asking the resolver. Any
            // other string is handed over, and the resolver fills the slot itself.
            if (v.is_null()) {
                setRef(ptr, nullptr);
                return true;
            }
            if (!v.is_string()) {
                error = std::string("expected an object path for ") + type.name + ", got " + jsonKindName(v);
                return false;
            }
            if (v.get_ref<const std::string&>().empty()) {
                setRef(ptr, nullptr);
                return true;
            }
            return resolver.reference(ptr, type, v.get<std::string>(), where, error);
        case FieldKind::Template: {
            auto& t = *static_cast<TemplateRef*>(ptr);
            if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
                t.path.clear();
                return true;
            }
            if (!v.is_string()) {
                error = std::string("expected a template path, got ") + jsonKindName(v);
                return false;
            }
            return resolver.templateRef(t, v.get<std::string>(), error);
        }
        case FieldKind::Asset: {
            // Every AssetRef<T> starts with its name.
            auto& name = *static_cast<std::string*>(ptr);
            if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
                name.clear();
                // The name and the loaded asset are cleared together, so the field cannot name
                // nothing while still pointing at an asset.
                type.assetAssign(ptr, nullptr);
                return true;
            }
            if (!v.is_string()) {
                error = std::string("expected the name of a ") + type.name + ", got " + jsonKindName(v);
                return false;
            }
            // The new name goes into the slot before the resolver runs and is taken back if it
            // fails. The old name then still matches the old asset, as long as the resolver leaves
            // the asset alone on failure, as WorldFieldResolver does.
            const std::string before = name;
            name = v.get<std::string>();
            if (resolver.asset(ptr, type, name, error)) return true;
            name = before;
            return false;
        }
        case FieldKind::Array: {
            if (!v.is_array()) {
                error = std::string("expected an array of ") + type.element->name + ", got " + jsonKindName(v);
                return false;
            }
            // The array takes the length of the JSON first, then its elements are written in
            // place. A refused element therefore leaves the new length and the earlier elements
            // behind; fromText deals with that for its callers.
            type.arrayResize(ptr, v.size());
            const size_t base = where.size();
            for (size_t i = 0; i < v.size(); ++i) {
                where += "/" + std::to_string(i);
                if (!fromJson(v[i], type.arrayAt(ptr, i), *type.element, resolver, where, error)) return false;
                where.resize(base);
            }
            return true;
        }
        case FieldKind::Record: {
            if (!v.is_object()) {
                error = std::string("expected a ") + type.name + " record as an object, got " + jsonKindName(v);
                return false;
            }
            // The object is a set of changes: fields it does not mention keep their values, and an
            // unknown key is an error. Keys before the bad one have been written by then.
            auto fields = collectRecord(ptr, type);
            const size_t base = where.size();
            for (auto& [key, value] : v.items()) {
                const NamedField* f = nullptr;
                for (auto& nf : fields)
                    if (key == nf.name) f = &nf;
                where += "/" + escapeKey(key);
                if (!f) {
                    error = std::string(type.name) + " has no field \"" + key + "\"";
                    return false;
                }
                if (!fromJson(value, f->ptr, *f->type, resolver, where, error)) return false;
                where.resize(base);
            }
            return true;
        }
    }
    // The kinds handled above return from within the switch, so this is reached just for a kind
    // value with no case.
    error = "unsupported field kind";
    return false;
}

// The target's real class is found at run time, since the slot holds only the common base. A
// reference to a transform or component gives the path of the object that owns it. An empty
// reference gives "none", the word fromText reads back as empty.
std::string FieldCodec::referencePath(const void* ptr, const FieldType& type) {
    Handled* h = refTarget(ptr);
    if (!h) return "none";
    if (auto* o = dynamic_cast<GameObject*>(h)) return o->path();
    if (auto* t = dynamic_cast<Transform*>(h)) return t->gameObject().path();
    if (auto* c = dynamic_cast<Component*>(h)) return c->gameObject().path();
    return "none";
}

Json FieldCodec::toJson(const void* cptr, const FieldType& type) {
    void* ptr = const_cast<void*>(cptr);  // the array and record hooks take non-const
    switch (type.kind) {
        case FieldKind::Int: return *static_cast<const int32_t*>(ptr);
        case FieldKind::Float: return floatJson(*static_cast<const float*>(ptr));
        case FieldKind::Bool: return *static_cast<const bool*>(ptr);
        case FieldKind::String: return *static_cast<const std::string*>(ptr);
        case FieldKind::Enum: {
            int32_t x = *static_cast<const int32_t*>(ptr);
            // A value that has no name is written as its number.
            if (const std::string* n = type.enumInfo->nameOf(x)) return *n;
            return x;
        }
        case FieldKind::Vec2: {
            auto& p = *static_cast<const Vec2*>(ptr);
            return Json::array({floatJson(p.x), floatJson(p.y)});
        }
        case FieldKind::Vec3: {
            auto& p = *static_cast<const Vec3*>(ptr);
            return Json::array({floatJson(p.x), floatJson(p.y), floatJson(p.z)});
        }
        case FieldKind::Vec4: {
            auto& p = *static_cast<const Vec4*>(ptr);
            return Json::array({floatJson(p.x), floatJson(p.y), floatJson(p.z), floatJson(p.w)});
        }
        case FieldKind::Quat: {
            // Rotations are written as three angles, the form fromJson takes for a three-number
            // array.
            Vec3 e = quatToEuler(*static_cast<const Quat*>(ptr));
            return Json::array({floatJson(e.x), floatJson(e.y), floatJson(e.z)});
        }
        case FieldKind::Color: {
            auto& c = *static_cast<const Color*>(ptr);
            return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            // Tested here because referencePath would give the text "none", while JSON marks an
            // empty reference with null.
            if (!refTarget(ptr)) return nullptr;
            return referencePath(ptr, type);
        }
        case FieldKind::Template: {
            auto& t = *static_cast<const TemplateRef*>(ptr);
            if (t.empty()) return nullptr;
            return t.path;
        }
        case FieldKind::Asset: {
            auto& name = *static_cast<const std::string*>(ptr);
            if (name.empty()) return nullptr;
            return name;
        }
        case FieldKind::Array: {
            Json a = Json::array();
            size_t n = type.arraySize(ptr);
            // Elements go through the same function, so arrays of records and records with arrays
            // nest to whatever depth the types have.
            for (size_t i = 0; i < n; ++i) a.push_back(toJson(type.arrayAt(ptr, i), *type.element));
            return a;
        }
        case FieldKind::Record: {
            Json o = Json::object();
            for (auto& f : collectRecord(ptr, type)) o[f.name] = toJson(f.ptr, *f.type);
            return o;
        }
    }
    return nullptr;
}

// Plain ints, floats and strings are stored straight from the text. Other kinds are turned into
// the JSON value that fromJson expects and share its checks and messages.
bool FieldCodec::fromText(std::string_view text, void* ptr, const FieldType& type, FieldResolver& resolver,
                          std::string& error) {
    Json v;
    switch (type.kind) {
        case FieldKind::Int: {
            int32_t i;
            if (!parseInt(text, i)) {
                error = "\"" + std::string(text) + "\" is not an int";
                return false;
            }
            *static_cast<int32_t*>(ptr) = i;
            return true;
        }
        case FieldKind::Float: {
            float f;
            if (!parseFloat(text, f)) {
                error = "\"" + std::string(text) + "\" is not a float";
                return false;
            }
            *static_cast<float*>(ptr) = f;
            return true;
        }
        case FieldKind::Bool:
            // Accepts exactly these four spellings; "True" or "yes" is an error.
            if (text == "true" || text == "1") v = true;
            else if (text == "false" || text == "0") v = false;
            else {
                error = "\"" + std::string(text) + "\" is not true or false";
                return false;
            }
            break;
        // The text is stored as it stands, spaces included, and an empty text is a valid value.
        case FieldKind::String: *static_cast<std::string*>(ptr) = std::string(text); return true;
        case FieldKind::Enum:
        case FieldKind::Template:
        case FieldKind::Asset: v = std::string(text); break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // This makes "none" a reserved word here: it clears the reference and cannot name an
            // object.
            if (text == "none") v = nullptr;
            else v = std::string(text);
            break;
        case FieldKind::Color:
            if (!text.empty() && text.front() == '#') {
                v = std::string(text);
                break;
            }
            // A colour without the leading # is read as numbers, like a vector.
            [[fallthrough]];
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Quat:
            // Just the numbers are checked here. "1,2" for a Vec3 gets through and is refused by
            // fromJson for its count. For a rotation, "0,90,0" is angles and four numbers are a
            // quaternion.
            if (!splitNumbers(text, v)) {
                error = "\"" + std::string(text) + "\" is not a " + type.name + " (numbers separated by commas)";
                return false;
            }
            break;
        case FieldKind::Array:
        case FieldKind::Record:
            // The last argument turns exceptions off, so bad input comes back as a discarded
            // value, tested next.
            v = Json::parse(text, nullptr, false);
            if (v.is_discarded()) {
                error = "\"" + std::string(text) + "\" is not JSON";
                return false;
            }
            break;
    }
    // Arrays and records are written part by part; a value refused halfway
    // must not leave the field half-changed, so put the old value back.
    const Json before = type.kind == FieldKind::Array || type.kind == FieldKind::Record ? toJson(ptr, type) : Json();
    std::string where;
    if (!fromJson(v, ptr, type, resolver, where, error)) {
        // The path is filled just for failures inside an array or record, so simple kinds keep
        // their message as it is.
        if (!where.empty()) error = "at " + where + ": " + error;
        // An array or record converts to a JSON array or object, even when empty, so null here
        // means that no copy was taken. The second call gets its own strings to keep the first
        // error for the caller.
        if (!before.is_null()) {
            std::string ignoredWhere, ignoredError;
            fromJson(before, ptr, type, resolver, ignoredWhere, ignoredError);
        }
        return false;
    }
    return true;
}

std::string FieldCodec::toText(const void* ptr, const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Int: return std::to_string(*static_cast<const int32_t*>(ptr));
        case FieldKind::Float: return floatText(*static_cast<const float*>(ptr));
        case FieldKind::Bool: return *static_cast<const bool*>(ptr) ? "true" : "false";
        case FieldKind::String: return *static_cast<const std::string*>(ptr);
        case FieldKind::Enum: {
            Json j = toJson(ptr, type);
            // A named value is returned without the quotes that dump would add; an unnamed one
            // becomes its digits.
            return j.is_string() ? j.get<std::string>() : j.dump();
        }
        // joinFloats reads the components as a plain array from the first one on, so this relies
        // on them lying next to each other in memory. The same holds for the vectors and the
        // colour below.
        case FieldKind::Vec2: return joinFloats(&static_cast<const Vec2*>(ptr)->x, 2);
        case FieldKind::Vec3: return joinFloats(&static_cast<const Vec3*>(ptr)->x, 3);
        case FieldKind::Vec4: return joinFloats(&static_cast<const Vec4*>(ptr)->x, 4);
        case FieldKind::Quat: {
            Vec3 e = quatToEuler(*static_cast<const Quat*>(ptr));
            return joinFloats(&e.x, 3);
        }
        case FieldKind::Color: return joinFloats(&static_cast<const Color*>(ptr)->r, 4);
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: return referencePath(ptr, type);
        case FieldKind::Template: return static_cast<const TemplateRef*>(ptr)->path;
        case FieldKind::Asset: return *static_cast<const std::string*>(ptr);
        case FieldKind::Array:
        // Compact JSON on one line. By default dump throws on text that is not valid UTF-8; the
        // replace handler puts a substitute character there instead.
        case FieldKind::Record: return toJson(ptr, type).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return {};
}

FieldSlot FieldCodec::find(Component& c, std::string_view path, std::string& error) {
    // Split "a[1].b" and "a.1.b" alike into a, 1, b.
    std::vector<std::string> parts;
    // Separators end a part and empty parts are dropped. In "a[1].b" the dot follows a bracket
    // with nothing between them, so the result is a, 1, b.
    std::string cur;
    for (char ch : path) {
        if (ch == '.' || ch == '[' || ch == ']') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            // A moved-from string has unspecified content, so it must be cleared before the next
            // part is collected.
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    if (parts.empty()) {
        error = "no field named";
        return {};
    }
    FieldSlot slot;
    auto top = collectComponent(c);
    for (auto& f : top)
        if (parts[0] == f.name) slot = {f.ptr, f.type};
    if (!slot) {
        error = std::string(c.className()) + " has no field \"" + parts[0] + "\"";
        return {};
    }
    // Each step goes one level deeper, and the type reached so far decides how the part is read.
    // For "a[1].b", a is found in the component, 1 picks an element of the array, and b is looked
    // up in that record.
    for (size_t i = 1; i < parts.size(); ++i) {
        const FieldType& t = *slot.type;
        if (t.kind == FieldKind::Array) {
            int32_t idx;
            // Negative numbers must go before the cast to size_t below, which would turn -1 into a
            // huge index.
            if (!parseInt(parts[i], idx) || idx < 0) {
                error = "\"" + parts[i] + "\" is not an index into " + parts[i - 1];
                return {};
            }
            size_t n = t.arraySize(slot.ptr);
            if (static_cast<size_t>(idx) >= n) {
                error = "index " + parts[i] + " is past the end of " + parts[i - 1] + " (" + std::to_string(n) +
                        " elements)";
                return {};
            }
            slot = {t.arrayAt(slot.ptr, static_cast<size_t>(idx)), t.element};
        } else if (t.kind == FieldKind::Record) {
            FieldSlot next;
            for (auto& f : collectRecord(slot.ptr, t))
                if (parts[i] == f.name) next = {f.ptr, f.type};
            if (!next) {
                error = std::string(t.name) + " has no field \"" + parts[i] + "\"";
                return {};
            }
            slot = next;
        } else {
            // Just arrays and records can be entered. A Vec3 or a colour is set as a whole, so
            // asking for the x of one ends here.
            error = parts[i - 1] + " (" + t.name + ") has no part \"" + parts[i] + "\"";
            return {};
        }
    }
    // The slot points into the component's own storage, so it is good just as long as that storage
    // stays in place; use it before anything resizes an array on the path.
    return slot;
}

std::string FieldCodec::escapePointer(std::string_view key) { return escapeKey(key); }

Json FieldCodec::componentToJson(Component& c) {
    Json o = Json::object();
    // Fields are keyed by their declared names, the same names find compares with the first part
    // of a path.
    for (auto& f : collectComponent(c)) o[f.name] = toJson(f.ptr, *f.type);
    return o;
}

// ---- WorldFieldResolver ------------------------------------------------------

bool WorldFieldResolver::reference(void* slot, const FieldType& type, const std::string& path, const std::string&,
                                   std::string& error) {
    // The object is looked up now, and the slot keeps a reference to it and not the path. The slot
    // is written after the checks pass, so a failure leaves the old reference.
    GameObject* o = world_.find(path);
    if (!o) {
        error = "no object at \"" + path + "\"";
        return false;
    }
    switch (type.kind) {
        case FieldKind::ObjectRef: setRef(slot, o); return true;
        case FieldKind::TransformRef: setRef(slot, &o->transform()); return true;
        default: {
            // Component references land here. The type itself searches the object, because just
            // the type knows which class the field accepts.
            Component* c = type.findComponent(*o);
            if (!c) {
                error = "\"" + path + "\" has no " + type.name;
                return false;
            }
            setRef(slot, c);
            return true;
        }
    }
}

bool WorldFieldResolver::templateRef(TemplateRef& slot, const std::string& path, std::string& error) {
    // Passing an error code makes a failed file query return false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(world_.assets().dataDir()) / path, ec)) {
        error = "no template file \"" + path + "\"";
        return false;
    }
    // The path is stored as given, relative to the data directory. The file's existence is
    // checked, but its content is not read here.
    slot.path = path;
    return true;
}

bool WorldFieldResolver::asset(void* slot, const FieldType& type, const std::string& name, std::string& error) {
    std::string why;
    // On failure why holds the store's reason, which becomes the end of the message. The slot gets
    // its asset just after a successful load, which fromJson counts on when it restores the old
    // name.
    Asset* a = world_.assets().get(type.assetKind, name, why);
    if (!a) {
        error = std::string("cannot load ") + type.assetKind + " \"" + name + "\": " + why;
        return false;
    }
    type.assetAssign(slot, a);
    return true;
}

}  // namespace eng
