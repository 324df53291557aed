#include "ui/LoadingManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Image.h"

ENG_REGISTER_COMPONENT(LoadingManager);

void LoadingManager::fields(eng::FieldVisitor& f) {
    f("slider", slider);
    f("timeLoading", timeLoading);
}

void LoadingManager::methods(eng::MethodVisitor& m) { m("MoveImageAnim", this, &LoadingManager::MoveImageAnim); }

void LoadingManager::onFirstFrame() { MoveImageAnim(); }

void LoadingManager::MoveImageAnim() {
    // Two progress routines would each load the game scene; keep one.
    if (loading_) stopRoutine(loading_);
    loading_ = startRoutine(IeLoading());
}

eng::Routine LoadingManager::IeLoading() {
    if (!slider) eng::Log::error(gameObject().path() + ": LoadingManager has no slider; loading without a bar");
    double elapsed = 0;
    // The image keeps its fill within 0..1, so the running sum is kept here:
    // a bar that starts part-full stops as soon as it overflows.
    float fill = slider ? slider->fillAmount : 0.0f;
    // A zero or negative time would divide by zero; such a bar is simply full.
    if (timeLoading > 0) {
        while (fill <= 1.0f && elapsed <= timeLoading) {
            const double dt = world().time().deltaTime;
            elapsed += dt;
            fill += static_cast<float>(dt / timeLoading);
            if (eng::Image* img = slider.get()) img->setFillAmount(fill);
            co_await eng::nextFrame();
        }
    } else if (eng::Image* img = slider.get()) {
        img->setFillAmount(1);
    }
    loading_ = {};
    world().loadScene(kGameScene);
}
