// The 3D physics module's internal calls: one registration function per managed class, and the
// list of them that the program hands to SetInternalCallClassList beside the core's.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterRigidbodyInternalCalls();
void RegisterColliderInternalCalls();
void RegisterBoxColliderInternalCalls();
void RegisterSphereColliderInternalCalls();
void RegisterContactPointInternalCalls();
void RegisterPhysicsSceneInternalCalls();
void RegisterPhysicsClassInternalCalls();
void RegisterJointInternalCalls();
void RegisterHingeJointInternalCalls();

// Every class above, by full managed name, in registration order.
extern const InternalCallClassEntry kPhysics3DBindingClasses[];
extern const size_t kPhysics3DBindingClassCount;
