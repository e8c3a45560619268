#include "api/physics2d/Physics2DModule.h"

#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEnginePhysics2DModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RigidbodyType2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RigidbodyConstraints2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RigidbodyInterpolation2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ForceMode2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::JointMotor2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::JointAngleLimits2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::JointTranslationLimits2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ContactFilter2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RaycastHit2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ContactPoint2D);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::PhysicsScene2D);
    REDER_ASSEMBLY_CLASS(RederEngine::PhysicsMaterial2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Rigidbody2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Collider2D);
    REDER_ASSEMBLY_CLASS(RederEngine::CircleCollider2D);
    REDER_ASSEMBLY_CLASS(RederEngine::BoxCollider2D);
    REDER_ASSEMBLY_CLASS(RederEngine::PolygonCollider2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Joint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::AnchoredJoint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::HingeJoint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::SliderJoint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::FixedJoint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::SpringJoint2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Collision2D);
    REDER_ASSEMBLY_CLASS(RederEngine::Physics2D);
REDER_ASSEMBLY_END()
