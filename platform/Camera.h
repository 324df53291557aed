#pragma once
#include "platform/Component.h"
#include "platform/MathTypes.h"

namespace eng {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
};

// A perspective camera. The camera on the active object tagged "MainCamera"
// is the one the player sees through; the virtual-camera system drives it.
class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;  // metres
    float farClipPlane = 200.0f;
    float depth = 0;             // higher draws later
    Color backgroundColor{0.02f, 0.02f, 0.03f, 1};

    void fields(FieldVisitor& f) override {
        f("fieldOfView", fieldOfView);
        f("nearClipPlane", nearClipPlane);
        f("farClipPlane", farClipPlane);
        f("depth", depth);
        f("backgroundColor", backgroundColor);
    }

    // Aspect of the world's screen (width / height).
    float aspect() const;
    // A ray from the camera through a viewport point ((0,0) bottom left, (1,1) top right).
    Ray viewportPointToRay(Vec2 viewport) const;
    // A ray through a screen point in reference pixels.
    Ray screenPointToRay(Vec2 screen) const;
    // Viewport x, y and the distance along the view axis in z.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    // The main camera of the world: enabled, on an active object tagged
    // "MainCamera"; nullptr when there is none.
    static Camera* main(World& world);
};

}  // namespace eng
