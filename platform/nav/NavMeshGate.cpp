/*
 * Passes a gate's change on to the world's navigation, if there is one, after storing the new
 * state.
 */
#include "platform/nav/NavMeshGate.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/nav/Navigation.h"

namespace eng {

ENG_REGISTER_COMPONENT(NavMeshGate);

void NavMeshGate::setOpen(bool on) {
    if (open == on) return;
    open = on;
    if (Navigation* n = world().system<Navigation>()) n->gateChanged(*this);
}

}  // namespace eng
