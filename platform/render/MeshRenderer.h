#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

// Draws a primitive mesh with its object's transform. Material 0 covers the
// shape; materials 1 and later colour a small panel on the shape's -Z face
// (the indicator lamp of a button, a screen), drawn in index order.
//
// `sharedMaterial(i)` is the asset; `material(i)` makes this renderer's own
// copy on first use and returns it from then on, so scripts that tint one
// lamp leave every other user of the asset alone.
class MeshRenderer : public Component {
    ENG_COMPONENT(MeshRenderer)
public:
    PrimitiveType mesh = PrimitiveType::Box;
    std::vector<AssetRef<Material>> materials;

    void fields(FieldVisitor& f) override;

    size_t materialCount() const { return materials.size(); }
    Material* sharedMaterial(size_t index = 0) const;
    void setSharedMaterial(size_t index, Material* m);
    // This renderer's own copy (made on the first call); nullptr when there is
    // no material at that index.
    Material* material(size_t index = 0);
    // What is drawn at `index`: the own copy if there is one, else the asset.
    const Material* drawnMaterial(size_t index) const;
    bool hasOwnMaterial(size_t index) const { return index < own_.size() && own_[index] != nullptr; }

private:
    std::vector<std::unique_ptr<Material>> own_;
};

}  // namespace eng
