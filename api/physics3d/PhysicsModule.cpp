#include "api/physics3d/PhysicsModule.h"

#include "api/physics3d/Collider.h"
#include "api/physics3d/Collision.h"
#include "api/physics3d/HingeJoint.h"
#include "api/physics3d/Physics.h"
#include "api/physics3d/PhysicsScene.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEnginePhysicsModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ForceMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RigidbodyConstraints);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ContactPoint);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::QueryTriggerInteraction);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RaycastHit);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::PhysicsScene);
    REDER_ASSEMBLY_CLASS(RederEngine::Rigidbody);
    REDER_ASSEMBLY_CLASS(RederEngine::Collider);
    REDER_ASSEMBLY_CLASS(RederEngine::BoxCollider);
    REDER_ASSEMBLY_CLASS(RederEngine::SphereCollider);
    REDER_ASSEMBLY_CLASS(RederEngine::Collision);
    REDER_ASSEMBLY_CLASS(RederEngine::Physics);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::JointLimits);
    REDER_ASSEMBLY_CLASS(RederEngine::Joint);
    REDER_ASSEMBLY_CLASS(RederEngine::HingeJoint);
REDER_ASSEMBLY_END()
