#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/FixedJoint2D.h"
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
// The solver reads a body's mass settings from its Rigidbody2D and re-anchors its constraint
// joints after every mass recomputation.
class Rigidbody2DComponentHooks : public p2BodyComponentHooks
{
public:
    p2BodyMassSettings& MassSettings(void* rigidbody) override { return static_cast<Rigidbody2D*>(rigidbody)->GetMassSettings(); }
    void RefreshConstraints(void* rigidbody, bool keepJoints) override
    {
        if (!keepJoints)
            static_cast<Rigidbody2D*>(rigidbody)->UpdateConstraintJoints(false);
    }
};

Rigidbody2DComponentHooks s_ComponentHooks2D;
PhysicsManager2D* s_Manager2D = nullptr;
} // namespace

void RegisterPhysics2DClasses()
{
    Physics2DSettings::RegisterClass("Physics2D");
    PhysicsMaterial2D::RegisterClass("Physics2D");
    Rigidbody2D::RegisterClass("Physics2D");
    Collider2D::RegisterClass("Physics2D");
    BoxCollider2D::RegisterClass("Physics2D");
    CircleCollider2D::RegisterClass("Physics2D");
    PolygonCollider2D::RegisterClass("Physics2D");
    Joint2D::RegisterClass("Physics2D");
    AnchoredJoint2D::RegisterClass("Physics2D");
    HingeJoint2D::RegisterClass("Physics2D");
    SpringJoint2D::RegisterClass("Physics2D");
    FixedJoint2D::RegisterClass("Physics2D");
    SliderJoint2D::RegisterClass("Physics2D");
}

void Physics2DSettings::InitializeModule()
{
    RegisterFieldRename("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterFieldRename("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterFieldRename("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    RegisterFieldRename("PolygonCollider2D", "m_Poly", "m_Points");
    RegisterFieldRename("Joint2D", "m_CollideConnected", "m_EnableCollision");
    SetBodyComponentHooks(&s_ComponentHooks2D);
    if (s_Manager2D == nullptr)
        s_Manager2D = REDER_NEW(PhysicsManager2D, kMemPhysics2D)();
    s_Manager2D->Initialize();
}

void Physics2DSettings::CleanupModule()
{
    if (s_Manager2D != nullptr)
    {
        REDER_DELETE(s_Manager2D, kMemPhysics2D);
        s_Manager2D = nullptr;
    }
    SetBodyComponentHooks(nullptr);
}
