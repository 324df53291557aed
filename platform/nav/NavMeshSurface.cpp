#include "platform/nav/NavMeshSurface.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/nav/Navigation.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshSurface);

// The map's colliders may not all be enabled yet when its root is: the
// navigation builds at the start of its next hook, once the map is whole.
void NavMeshSurface::onEnable() { Navigation::of(world()).requestBuild(*this); }

void NavMeshSurface::rebuild() {
    built = false;
    Navigation::of(world()).requestBuild(*this);
}

void NavMeshSurface::onDestroy() {
    if (Navigation* n = world().system<Navigation>()) n->surfaceGone(*this);
}

}  // namespace eng
