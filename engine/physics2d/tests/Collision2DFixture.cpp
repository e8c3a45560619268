#include "engine/physics2d/tests/Collision2DFixture.h"
#include <cstddef>
#include "engine/physics2d/ContactReports2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

// The stand-ins keep the layout the manager writes (the managed API is checked against the same
// records through the internal-call ABI).
static_assert(sizeof(physics2d_fixture::ContactPoint2D) == sizeof(ScriptingContactPoint2D));
static_assert(offsetof(physics2d_fixture::ContactPoint2D, collider) == offsetof(ScriptingContactPoint2D, collider) &&
              offsetof(physics2d_fixture::ContactPoint2D, enabled) == offsetof(ScriptingContactPoint2D, enabled));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(physics2d_fixture::Collision2D, m_Collider) == kCollision2DFieldsOffset + offsetof(ScriptingCollision2DFields, collider) &&
              offsetof(physics2d_fixture::Collision2D, m_RelativeVelocityX) ==
                  kCollision2DFieldsOffset + offsetof(ScriptingCollision2DFields, relativeVelocity) &&
              offsetof(physics2d_fixture::Collision2D, m_ContactCount) == kCollision2DFieldsOffset + offsetof(ScriptingCollision2DFields, contactCount) &&
              offsetof(physics2d_fixture::Collision2D, m_SharedContacts) ==
                  kCollision2DFieldsOffset + offsetof(ScriptingCollision2DFields, sharedContacts) &&
              offsetof(physics2d_fixture::Collision2D, m_OwnContacts) == kCollision2DFieldsOffset + offsetof(ScriptingCollision2DFields, ownContacts));
#pragma GCC diagnostic pop

REDER_VALUE_TYPE_BEGIN(physics2d_fixture::ContactPoint2D, "RederEngine", "ContactPoint2D")
    REDER_FIELD(pointX);
    REDER_FIELD(pointY);
    REDER_FIELD(normalX);
    REDER_FIELD(normalY);
    REDER_FIELD(relativeVelocityX);
    REDER_FIELD(relativeVelocityY);
    REDER_FIELD(separation);
    REDER_FIELD(normalImpulse);
    REDER_FIELD(tangentImpulse);
    REDER_FIELD(collider);
    REDER_FIELD(otherCollider);
    REDER_FIELD(rigidbody);
    REDER_FIELD(otherRigidbody);
    REDER_FIELD(enabled);
REDER_VALUE_TYPE_END()

namespace physics2d_fixture
{
REDER_CLASS_BEGIN(Collision2D, "RederEngine", "Collision2D")
    REDER_FIELD(m_Collider);
    REDER_FIELD(m_OtherCollider);
    REDER_FIELD(m_Rigidbody);
    REDER_FIELD(m_OtherRigidbody);
    REDER_FIELD(m_RelativeVelocityX);
    REDER_FIELD(m_RelativeVelocityY);
    REDER_FIELD(m_Enabled);
    REDER_FIELD(m_ContactCount);
    REDER_FIELD(m_SharedContacts);
    REDER_FIELD(m_OwnContacts);
REDER_CLASS_END()
} // namespace physics2d_fixture

REDER_ASSEMBLY_BEGIN(RegisterCollision2DFixtureAssembly)
    REDER_ASSEMBLY_VALUE_TYPE(physics2d_fixture::ContactPoint2D);
    REDER_ASSEMBLY_CLASS(physics2d_fixture::Collision2D);
REDER_ASSEMBLY_END()
