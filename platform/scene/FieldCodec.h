#pragma once
// Reads and writes declared fields as JSON (scene files, the state dump) and as
// one-token text (the scenario runner's `set` and `field`). Everything here is
// driven by the components' fields() declarations, so a field that loads from
// a scene file can also be set, read and dumped without further code.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/Fields.h"

namespace eng {

class Component;
class GameObject;
class World;

using Json = nlohmann::json;

// A field found by name: where it lives and what it is.
struct FieldSlot {
    void* ptr = nullptr;
    const FieldType* type = nullptr;
    explicit operator bool() const { return ptr != nullptr; }
};

// What reading a value cannot do by itself: references and assets.
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    // `slot` holds a Ref of kind ObjectRef, TransformRef or ComponentRef; the
    // resolver fills it now or later. False with `error` when it cannot.
    virtual bool reference(void* slot, const FieldType& type, const std::string& path, const std::string& where,
                           std::string& error) = 0;
    virtual bool templateRef(TemplateRef& slot, const std::string& path, std::string& error) = 0;
    // `slot` is an AssetRef<T>; the name is already stored in it.
    virtual bool asset(void* slot, const FieldType& type, const std::string& name, std::string& error) = 0;
};

// Resolves against a live world: object paths from its roots, assets through
// its store, templates by their file under the data folder.
class WorldFieldResolver : public FieldResolver {
public:
    explicit WorldFieldResolver(World& world) : world_(world) {}
    bool reference(void* slot, const FieldType& type, const std::string& path, const std::string& where,
                   std::string& error) override;
    bool templateRef(TemplateRef& slot, const std::string& path, std::string& error) override;
    bool asset(void* slot, const FieldType& type, const std::string& name, std::string& error) override;

private:
    World& world_;
};

class FieldCodec {
public:
    // Writes `value` into the field. `where` is the JSON pointer of `value` on
    // entry (references are reported with it); on failure it points at the
    // offending part and `error` says why. Records take a partial object:
    // fields not named keep their values.
    static bool fromJson(const Json& value, void* ptr, const FieldType& type, FieldResolver& resolver,
                         std::string& where, std::string& error);
    static Json toJson(const void* ptr, const FieldType& type);

    // One-token text: numbers, true/false, enumeration names, "x,y,z" vectors,
    // colours as "r,g,b,a" or "#rrggbb[aa]", object paths (or "none"), and JSON
    // for arrays and records.
    static bool fromText(std::string_view text, void* ptr, const FieldType& type, FieldResolver& resolver,
                         std::string& error);
    static std::string toText(const void* ptr, const FieldType& type);

    // A field by name, or by a path into arrays and records: "map[1].name" or
    // "map.1.name". Empty slot with `error` when there is none.
    static FieldSlot find(Component& c, std::string_view path, std::string& error);
    // Every declared field of the component, by name.
    static Json componentToJson(Component& c);
    // "/a~1b" for key "a/b".
    static std::string escapePointer(std::string_view key);

    // Text of a reference: the target's path from its world root, or "none".
    static std::string referencePath(const void* ptr, const FieldType& type);
};

// "x" for a JSON value's kind, as error messages name it.
const char* jsonKindName(const Json& j);

}  // namespace eng
