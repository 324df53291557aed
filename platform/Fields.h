#pragma once
// Field declarations: each component (and each plain record) lists its
// designer-set fields once, in a `fields(FieldVisitor&)` member. The same list
// drives scene loading, the scenario runner's field access and the state dump.
//
//   void fields(eng::FieldVisitor& f) override {
//       f("speedPlayer", speedPlayer);
//       f("playerPrefab", playerPrefab);
//   }
//
// Enumerations declare their value names with ENG_ENUM_NAMES next to the type.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/MathTypes.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;
class Transform;
class Component;
class FieldVisitor;
class Asset;

enum class FieldKind : uint8_t {
    Int, Float, Bool, String, Enum, Vec2, Vec3, Vec4, Quat, Color,
    ObjectRef,     // Ref<GameObject>
    TransformRef,  // Ref<Transform>
    ComponentRef,  // Ref<T>, T a component class
    Template,      // TemplateRef
    Asset,         // AssetRef<T>
    Array,         // std::vector<T>
    Record,        // a struct with fields(FieldVisitor&)
};

struct EnumInfo {
    const char* typeName;
    std::vector<std::pair<std::string, int32_t>> values;
    const std::string* nameOf(int32_t v) const {
        for (auto& [n, x] : values)
            if (x == v) return &n;
        return nullptr;
    }
    const int32_t* valueOf(std::string_view name) const {
        for (auto& [n, x] : values)
            if (n == name) return &x;
        return nullptr;
    }
};

struct FieldType {
    FieldKind kind;
    const char* name;                       // for messages: "int", "Map", "Ref<Items>", ...
    const EnumInfo* enumInfo = nullptr;     // Enum
    const FieldType* element = nullptr;     // Array
    size_t (*arraySize)(const void*) = nullptr;
    void (*arrayResize)(void*, size_t) = nullptr;
    void* (*arrayAt)(void*, size_t) = nullptr;
    void (*recordFields)(void*, FieldVisitor&) = nullptr;  // Record
    // ComponentRef: find the component of the referenced class on an object.
    Component* (*findComponent)(GameObject&) = nullptr;
    const char* assetKind = nullptr;        // Asset: "material", "texture", "sprite", "clip", "font", ...
    // Asset: stores a loaded asset of the right class into the AssetRef<T>.
    void (*assetAssign)(void*, Asset*) = nullptr;
};

// A reference to a template (a scene file instantiated at run time), by its
// path under the assets folder.
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// A reference to a shared asset by name; the asset store resolves it to the
// loaded object. T declares `static constexpr const char* kAssetKind`.
template <class T>
struct AssetRef {
    std::string name;
    T* ptr = nullptr;
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T, class = void>
struct FieldTypeOf;  // specialised below for every supported type

template <class T>
const FieldType& fieldTypeOf() {
    return FieldTypeOf<std::remove_cv_t<T>>::get();
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // `ptr` points at a value of type `type`.
    virtual void visit(const char* name, void* ptr, const FieldType& type) = 0;

    template <class T>
    void operator()(const char* name, T& value) {
        visit(name, &value, fieldTypeOf<T>());
    }
};

// ---- type descriptions -------------------------------------------------------

#define ENG_SIMPLE_FIELD(T, K, N)                        \
    template <>                                          \
    struct FieldTypeOf<T> {                              \
        static const FieldType& get() {                  \
            static const FieldType t{FieldKind::K, N};   \
            return t;                                    \
        }                                                \
    };
ENG_SIMPLE_FIELD(int32_t, Int, "int")
ENG_SIMPLE_FIELD(float, Float, "float")
ENG_SIMPLE_FIELD(bool, Bool, "bool")
ENG_SIMPLE_FIELD(std::string, String, "string")
ENG_SIMPLE_FIELD(Vec2, Vec2, "vec2")
ENG_SIMPLE_FIELD(Vec3, Vec3, "vec3")
ENG_SIMPLE_FIELD(Vec4, Vec4, "vec4")
ENG_SIMPLE_FIELD(Quat, Quat, "quat")
ENG_SIMPLE_FIELD(Color, Color, "color")
ENG_SIMPLE_FIELD(Ref<GameObject>, ObjectRef, "object")
ENG_SIMPLE_FIELD(Ref<Transform>, TransformRef, "transform")
ENG_SIMPLE_FIELD(TemplateRef, Template, "template")
#undef ENG_SIMPLE_FIELD

// Enumerations: 32-bit, names declared with ENG_ENUM_NAMES(Type, {"A", 0}, ...).
template <class E>
const EnumInfo& enumInfo();  // defined by ENG_ENUM_NAMES

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(sizeof(E) == 4, "enumerations are 32-bit");
    static const FieldType& get() {
        static const FieldType t{FieldKind::Enum, enumInfo<E>().typeName, &enumInfo<E>()};
        return t;
    }
};

template <class T>
struct FieldTypeOf<std::vector<T>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Array, "array"};
            f.element = &fieldTypeOf<T>();
            f.arraySize = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
            f.arrayResize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
            f.arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
            return f;
        }();
        return t;
    }
};

// Records: any class with `void fields(FieldVisitor&)` that is not a component.
template <class T>
struct FieldTypeOf<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> &&
                                       std::is_same_v<decltype(std::declval<T&>().fields(std::declval<FieldVisitor&>())), void>>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Record, T::kRecordName};
            f.recordFields = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->fields(v); };
            return f;
        }();
        return t;
    }
};

template <class T>
struct FieldTypeOf<AssetRef<T>> {
    static const FieldType& get() {
        static const FieldType t = [] {
            FieldType f{FieldKind::Asset, T::kAssetKind};
            f.assetKind = T::kAssetKind;
            f.assetAssign = [](void* p, Asset* a) { static_cast<AssetRef<T>*>(p)->ptr = static_cast<T*>(a); };
            return f;
        }();
        return t;
    }
};

// Component references are described in Component.h (they need the full class).

}  // namespace eng

// Declares the value names of an enumeration at namespace scope of `eng`-using code:
//   enum class Rotation : int32_t { MOVEX = 0, MOVEY = 1, MOVEZ = 2, NONE = 3 };
//   ENG_ENUM_NAMES(Rotation, {"MOVEX", 0}, {"MOVEY", 1}, {"MOVEZ", 2}, {"NONE", 3})
// Put it in a header at global namespace scope (it opens namespace eng itself).
#define ENG_ENUM_NAMES(E, ...)                                      \
    template <>                                                     \
    inline const ::eng::EnumInfo& ::eng::enumInfo<E>() {            \
        static const ::eng::EnumInfo info{#E, {__VA_ARGS__}};       \
        return info;                                                \
    }
