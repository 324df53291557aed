#pragma once
#include <cstdint>
#include <initializer_list>

namespace eng {

// Objects sit on one of 32 layers (GameObject::layer). Queries take a mask with
// one bit per layer; a mask is a plain int so scenes can write it as a number.
using LayerMask = int32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
// Objects on this layer are never found by rays cast with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;

inline constexpr LayerMask kAllLayers = -1;
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask(1) << kIgnoreRaycastLayer);

constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<LayerMask>(uint32_t(1) << layer) : 0;
}
constexpr bool maskHasLayer(LayerMask mask, int layer) { return (mask & layerBit(layer)) != 0; }
constexpr LayerMask layerMask(std::initializer_list<int> layers) {
    LayerMask m = 0;
    for (int l : layers) m |= layerBit(l);
    return m;
}

// Whether a query sees trigger colliders. UseGlobal follows
// PhysicsWorld::queriesHitTriggers, the one project-wide setting.
enum class QueryTriggers : int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace eng
