#pragma once
#include "platform/Component.h"

namespace eng {

// Put on an object whose collider closes a way for a while (a pane of glass
// across a corridor, a grille): the map's navigation mesh keeps the floor
// under that collider as polygons of their own, walked only while the gate is
// open, and leaves the collider itself out. Opening or closing it builds
// nothing: the mesh's polygons are switched and the agents plan again. The
// collider keeps blocking bodies and the player as it is set to.
class NavMeshGate : public Component {
    ENG_COMPONENT(NavMeshGate)
public:
    // As the mesh is built; change it with setOpen.
    bool open = false;

    void fields(FieldVisitor& f) override { f("open", open); }
    void methods(MethodVisitor& m) override {
        m("Open", this, &NavMeshGate::openGate);
        m("Close", this, &NavMeshGate::closeGate);
    }

    void setOpen(bool on);
    void openGate() { setOpen(true); }
    void closeGate() { setOpen(false); }
};

}  // namespace eng
