/*
 * Blinks a mesh renderer for as long as its object is active in the scene, starting when the
 * component is enabled.
 */
#include "zones/RoadNN.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Methods.h"
#include "platform/World.h"

ENG_REGISTER_COMPONENT(RoadNN);

void RoadNN::methods(eng::MethodVisitor& m) { m("NhapNhayMesh", this, &RoadNN::NhapNhayMesh); }

void RoadNN::onEnable() { NhapNhayMesh(); }

void RoadNN::NhapNhayMesh() { startRoutine(IENhapNhay()); }

eng::Routine RoadNN::IENhapNhay() {
    while (gameObject().activeInHierarchy()) {
        // One draw serves both halves of a blink: 0.3 means 0.3 seconds before switching on and
        // 0.3 before switching off.
        const float r = world().random().range(kMinSeconds, kMaxSeconds);
        co_await eng::waitSeconds(r);
        if (eng::MeshRenderer* m = meshRenderer.get()) m->setEnabled(true);
        co_await eng::waitSeconds(r);
        if (eng::MeshRenderer* m = meshRenderer.get()) m->setEnabled(false);
    }
}
