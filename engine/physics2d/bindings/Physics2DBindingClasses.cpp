#include "engine/physics2d/bindings/Physics2DBindings.h"

#include <iterator>
#include "engine/scripting/bindings/InternalCallRegistration.h"

// By class, in the order the module registers them.
const InternalCallClassEntry kPhysics2DBindingClasses[] = {
    {"RederEngine.PhysicsScene2D", &RegisterPhysicsScene2DInternalCalls},
    {"RederEngine.Physics2D", &RegisterPhysics2DClassInternalCalls},
    {"RederEngine.Rigidbody2D", &RegisterRigidbody2DInternalCalls},
    {"RederEngine.Collider2D", &RegisterCollider2DInternalCalls},
    {"RederEngine.CircleCollider2D", &RegisterCircleCollider2DInternalCalls},
    {"RederEngine.BoxCollider2D", &RegisterBoxCollider2DInternalCalls},
    {"RederEngine.PolygonCollider2D", &RegisterPolygonCollider2DInternalCalls},
    {"RederEngine.Joint2D", &RegisterJoint2DInternalCalls},
    {"RederEngine.AnchoredJoint2D", &RegisterAnchoredJoint2DInternalCalls},
    {"RederEngine.SpringJoint2D", &RegisterSpringJoint2DInternalCalls},
    {"RederEngine.HingeJoint2D", &RegisterHingeJoint2DInternalCalls},
    {"RederEngine.SliderJoint2D", &RegisterSliderJoint2DInternalCalls},
    {"RederEngine.PhysicsMaterial2D", &RegisterPhysicsMaterial2DInternalCalls},
};
const size_t kPhysics2DBindingClassCount = std::size(kPhysics2DBindingClasses);
