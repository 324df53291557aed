// Temporary: replaced by the full tween system.
#include "platform/TweenSystem.h"
namespace eng {
struct TweenData {};
struct TweenSystem::Impl {};
TweenSystem::TweenSystem(World& w) : world_(w), impl_(std::make_unique<Impl>()) {}
TweenSystem::~TweenSystem() = default;
void TweenSystem::update(double, double) {}
int TweenSystem::killTarget(const Handled*, bool) { return 0; }
Tween TweenSystem::delayedCall(const Handled*, double, std::function<void()>, bool) { return {}; }
}  // namespace eng
