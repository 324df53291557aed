#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

// The third map's bird tour: four cameras shown in turn the first time the
// player walks in, once per install.
class BoxCamMap3 : public eng::Component {
    ENG_COMPONENT(BoxCamMap3)
public:
    eng::Ref<eng::GameObject> cam1;
    eng::Ref<eng::GameObject> cam2;
    eng::Ref<eng::GameObject> cam3;
    eng::Ref<eng::GameObject> cam4;

    void Enter(eng::GameObject& other);
    eng::Routine IeCamMap3();

    void fields(eng::FieldVisitor& f) override {
        f("cam1", cam1);
        f("cam2", cam2);
        f("cam3", cam3);
        f("cam4", cam4);
    }
    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
};
