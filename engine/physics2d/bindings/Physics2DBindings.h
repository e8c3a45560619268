// The 2D physics module's internal calls: one registration function per managed class, and the
// list of them that the program hands to SetInternalCallClassList beside the core's (the module's
// whole registration). RederEngine.Physics2D's own calls are RegisterPhysics2DClassInternalCalls.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterPhysicsScene2DInternalCalls();
void RegisterPhysics2DClassInternalCalls();
void RegisterRigidbody2DInternalCalls();
void RegisterCollider2DInternalCalls();
void RegisterCircleCollider2DInternalCalls();
void RegisterBoxCollider2DInternalCalls();
void RegisterPolygonCollider2DInternalCalls();
void RegisterJoint2DInternalCalls();
void RegisterAnchoredJoint2DInternalCalls();
void RegisterSpringJoint2DInternalCalls();
void RegisterHingeJoint2DInternalCalls();
void RegisterSliderJoint2DInternalCalls();
void RegisterPhysicsMaterial2DInternalCalls();

// Every class above, by full managed name, in registration order.
extern const InternalCallClassEntry kPhysics2DBindingClasses[];
extern const size_t kPhysics2DBindingClassCount;
