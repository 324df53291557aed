/*
 * Keeps shared material assets and this renderer's own copies side by side by index, a copy
 * winning over its asset when drawing until a new asset is set there.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/ComponentRegistry.h"

namespace eng {

void MeshRenderer::fields(FieldVisitor& f) {
    f("mesh", mesh);
    f("materials", materials);
}

Material* MeshRenderer::sharedMaterial(size_t index) const { return index < materials.size() ? materials[index].get() : nullptr; }

void MeshRenderer::setSharedMaterial(size_t index, Material* m) {
    // Slots skipped by the growth hold empty references.
    if (index >= materials.size()) materials.resize(index + 1);
    materials[index].ptr = m;
    materials[index].name = m ? m->assetName() : std::string();
    // A copy of the old asset would hide the new one; pointers got from material(index) die here.
    if (index < own_.size()) own_[index].reset();
}

Material* MeshRenderer::material(size_t index) {
    if (index < own_.size() && own_[index]) return own_[index].get();
    Material* shared = sharedMaterial(index);
    if (!shared) return nullptr;
    if (own_.size() < materials.size()) own_.resize(materials.size());
    own_[index] = shared->clone();
    return own_[index].get();
}

const Material* MeshRenderer::drawnMaterial(size_t index) const {
    if (index < own_.size() && own_[index]) return own_[index].get();
    return sharedMaterial(index);
}

ENG_REGISTER_COMPONENT(MeshRenderer);

}  // namespace eng
