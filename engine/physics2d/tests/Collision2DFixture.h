// Stand-ins with the layouts of the managed RederEngine.Collision2D and RederEngine.ContactPoint2D,
// registered in the 2D physics module's assembly, so the manager's collision reports can be read.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace physics2d_fixture
{
struct ContactPoint2D
{
    float pointX, pointY;
    float normalX, normalY;
    float relativeVelocityX, relativeVelocityY;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    int32_t enabled;
};
static_assert(sizeof(ContactPoint2D) == 56);

class Collision2D : public System::Object
{
    REDER_CLASS(Collision2D, System::Object);
    int32_t m_Collider;
    int32_t m_OtherCollider;
    int32_t m_Rigidbody;
    int32_t m_OtherRigidbody;
    float m_RelativeVelocityX;
    float m_RelativeVelocityY;
    int32_t m_Enabled;
    int32_t m_ContactCount;
    Ref<System::Array<ContactPoint2D>> m_SharedContacts;
    Ref<System::Array<ContactPoint2D>> m_OwnContacts;
};
} // namespace physics2d_fixture

REDER_VALUE_TYPE(physics2d_fixture::ContactPoint2D);

void RegisterCollision2DFixtureAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kCollision2DFixtureAssembly = {"RederEngine.Physics2DModule.dll", &RegisterCollision2DFixtureAssembly};
