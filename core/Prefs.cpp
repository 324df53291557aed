#include "core/Prefs.h"

#include <limits>

#include "platform/Assert.h"
#include "platform/World.h"

namespace {

eng::World* g_world = nullptr;

// Lives in the bound world so that destroying the world also drops the
// binding: a later read can then never reach a dead store.
class PrefsBinding : public eng::EngineSystem {
public:
    explicit PrefsBinding(eng::World& w) : world_(&w) {}
    ~PrefsBinding() override {
        if (g_world == world_) g_world = nullptr;
    }

private:
    eng::World* world_;
};

}  // namespace

void Prefs::bind(eng::World& world) {
    if (!world.system<PrefsBinding>()) world.addSystem<PrefsBinding>(world);
    g_world = &world;
}

void Prefs::unbind() { g_world = nullptr; }
bool Prefs::bound() { return g_world != nullptr; }
eng::World* Prefs::world() { return g_world; }

eng::PrefStore& Prefs::store() {
    ENG_ASSERT(g_world, "Prefs used before Prefs::bind(world)");
    if (!g_world) {
        static eng::PrefStore scratch;  // keeps a non-aborting assert handler safe
        return scratch;
    }
    return g_world->prefs();
}

int32_t PrefInt::get() const { return Prefs::store().getInt(key_, 0); }
void PrefInt::set(int32_t v) const { Prefs::store().setInt(key_, v); }
int32_t PrefInt::operator+=(int32_t d) const {
    int32_t sum = 0;
    if (__builtin_add_overflow(get(), d, &sum))
        sum = d > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    set(sum);
    return sum;
}
float PrefFloat::get() const { return Prefs::store().getFloat(key_, 0.0f); }
void PrefFloat::set(float v) const { Prefs::store().setFloat(key_, v); }
