#include "engine/physics2d/bindings/Physics2DBindings.h"

#include <bit>
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace rigidbody2d_bindings
{
using namespace icall;

Rigidbody2D& SelfBody(System::Object* self) { return GetNativeSelf<Rigidbody2D>(self); }
Vector2f BodyVector(const Vector2ABI* value) { return std::bit_cast<Vector2f>(*value); }
void StoreBodyVector(Vector2ABI* out, const Vector2f& value) { *out = std::bit_cast<Vector2ABI>(value); }

void GetPosition(System::Object* self, Vector2ABI* result) { StoreBodyVector(result, SelfBody(self).GetPosition()); }
void GetVelocity(System::Object* self, Vector2ABI* result) { StoreBodyVector(result, SelfBody(self).GetVelocity()); }
void GetWorldCenterOfMass(System::Object* self, Vector2ABI* result) { StoreBodyVector(result, SelfBody(self).GetWorldCenterOfMass()); }
void SetPosition(System::Object* self, const Vector2ABI* value) { SelfBody(self).SetPosition(BodyVector(value)); }
void SetVelocity(System::Object* self, const Vector2ABI* value) { SelfBody(self).SetVelocity(BodyVector(value)); }
void MovePosition(System::Object* self, const Vector2ABI* value) { SelfBody(self).MovePosition(BodyVector(value)); }
void SetCenterOfMass(System::Object* self, const Vector2ABI* value) { SelfBody(self).SetCenterOfMass(BodyVector(value)); }
float GetRotation(System::Object* self) { return SelfBody(self).GetRotation(); }
float GetAngularVelocity(System::Object* self) { return SelfBody(self).GetAngularVelocity(); }
void SetRotation(System::Object* self, float degrees) { SelfBody(self).SetRotation(degrees); }
void MoveRotation(System::Object* self, float degrees) { SelfBody(self).MoveRotation(degrees); }
void SetAngularVelocity(System::Object* self, float degreesPerSecond) { SelfBody(self).SetAngularVelocity(degreesPerSecond); }
float GetMass(System::Object* self) { return SelfBody(self).GetMass(); }
float GetDrag(System::Object* self) { return SelfBody(self).GetDrag(); }
float GetAngularDrag(System::Object* self) { return SelfBody(self).GetAngularDrag(); }
float GetGravityScale(System::Object* self) { return SelfBody(self).GetGravityScale(); }
void SetMass(System::Object* self, float value) { SelfBody(self).SetMass(value); }
void SetDrag(System::Object* self, float value) { SelfBody(self).SetDrag(value); }
void SetAngularDrag(System::Object* self, float value) { SelfBody(self).SetAngularDrag(value); }
void SetGravityScale(System::Object* self, float value) { SelfBody(self).SetGravityScale(value); }
int32_t GetBodyType(System::Object* self) { return SelfBody(self).GetBodyType(); }
int32_t GetConstraints(System::Object* self) { return SelfBody(self).GetConstraints(); }
int32_t GetInterpolation(System::Object* self) { return SelfBody(self).GetInterpolationMode(); }
// Rebuilt only when the type changes.
void SetBodyType_Binding(System::Object* self, int32_t type) { SelfBody(self).SetBodyType(type, false); }
void SetConstraints(System::Object* self, int32_t bits) { SelfBody(self).SetConstraints(bits); }
void SetInterpolation(System::Object* self, int32_t mode) { SelfBody(self).SetInterpolation(mode); }
void SetFreezeRotation(System::Object* self, bool on) { SelfBody(self).SetFreezeRotation(on); }
bool GetSimulated(System::Object* self) { return SelfBody(self).GetSimulated(); }
// Switched on, the body starts from its transform's pose.
void SetSimulated_Binding(System::Object* self, bool on) { SelfBody(self).SetSimulated(on, true); }
bool IsSleeping(System::Object* self) { return SelfBody(self).IsSleeping(); }
bool IsAwake(System::Object* self) { return !SelfBody(self).IsSleeping(); }
void WakeUp(System::Object* self) { SelfBody(self).SetSleepState(false); }

bool IsTouching(System::Object* self, System::Object* collider)
{
    Rigidbody2D& body = SelfBody(self);
    return body.IsTouching(&static_cast<Collider2D&>(GetRequiredNativeArgument(collider, "collider")));
}

void AddForce(System::Object* self, const Vector2ABI* force, int32_t mode) { SelfBody(self).AddForce(BodyVector(force), mode); }
void AddForceAtPosition(System::Object* self, const Vector2ABI* force, const Vector2ABI* position, int32_t mode)
{
    SelfBody(self).AddForceAtPosition(BodyVector(force), BodyVector(position), mode);
}
void AddTorque(System::Object* self, float torque, int32_t mode) { SelfBody(self).AddTorque(torque, mode); }

template<Vector2f (Rigidbody2D::*Map)(const Vector2f&) const>
void MapBodyVector(System::Object* self, const Vector2ABI* value, Vector2ABI* result)
{
    StoreBodyVector(result, (SelfBody(self).*Map)(BodyVector(value)));
}
} // namespace rigidbody2d_bindings

void RegisterRigidbody2DInternalCalls()
{
    using namespace rigidbody2d_bindings;
    RegisterInternalCall<icall::Rigidbody2D_get_position_Injected>(&GetPosition);
    RegisterInternalCall<icall::Rigidbody2D_get_velocity_Injected>(&GetVelocity);
    RegisterInternalCall<icall::Rigidbody2D_get_worldCenterOfMass_Injected>(&GetWorldCenterOfMass);
    RegisterInternalCall<icall::Rigidbody2D_set_position_Injected>(&SetPosition);
    RegisterInternalCall<icall::Rigidbody2D_set_velocity_Injected>(&SetVelocity);
    RegisterInternalCall<icall::Rigidbody2D_MovePosition_Injected>(&MovePosition);
    RegisterInternalCall<icall::Rigidbody2D_set_centerOfMass_Injected>(&SetCenterOfMass);
    RegisterInternalCall<icall::Rigidbody2D_get_rotation>(&GetRotation);
    RegisterInternalCall<icall::Rigidbody2D_get_angularVelocity>(&GetAngularVelocity);
    RegisterInternalCall<icall::Rigidbody2D_set_rotation>(&SetRotation);
    RegisterInternalCall<icall::Rigidbody2D_MoveRotation>(&MoveRotation);
    RegisterInternalCall<icall::Rigidbody2D_set_angularVelocity>(&SetAngularVelocity);
    RegisterInternalCall<icall::Rigidbody2D_get_mass>(&GetMass);
    RegisterInternalCall<icall::Rigidbody2D_get_drag>(&GetDrag);
    RegisterInternalCall<icall::Rigidbody2D_get_angularDrag>(&GetAngularDrag);
    RegisterInternalCall<icall::Rigidbody2D_get_gravityScale>(&GetGravityScale);
    RegisterInternalCall<icall::Rigidbody2D_set_mass>(&SetMass);
    RegisterInternalCall<icall::Rigidbody2D_set_drag>(&SetDrag);
    RegisterInternalCall<icall::Rigidbody2D_set_angularDrag>(&SetAngularDrag);
    RegisterInternalCall<icall::Rigidbody2D_set_gravityScale>(&SetGravityScale);
    RegisterInternalCall<icall::Rigidbody2D_get_bodyType>(&GetBodyType);
    RegisterInternalCall<icall::Rigidbody2D_get_constraints>(&GetConstraints);
    RegisterInternalCall<icall::Rigidbody2D_get_interpolation>(&GetInterpolation);
    RegisterInternalCall<icall::Rigidbody2D_set_bodyType>(&SetBodyType_Binding);
    RegisterInternalCall<icall::Rigidbody2D_set_constraints>(&SetConstraints);
    RegisterInternalCall<icall::Rigidbody2D_set_interpolation>(&SetInterpolation);
    RegisterInternalCall<icall::Rigidbody2D_set_freezeRotation>(&SetFreezeRotation);
    RegisterInternalCall<icall::Rigidbody2D_get_simulated>(&GetSimulated);
    RegisterInternalCall<icall::Rigidbody2D_set_simulated>(&SetSimulated_Binding);
    RegisterInternalCall<icall::Rigidbody2D_IsSleeping>(&IsSleeping);
    RegisterInternalCall<icall::Rigidbody2D_IsAwake>(&IsAwake);
    RegisterInternalCall<icall::Rigidbody2D_WakeUp>(&WakeUp);
    RegisterInternalCall<icall::Rigidbody2D_IsTouching>(&IsTouching);
    RegisterInternalCall<icall::Rigidbody2D_AddForce_Injected>(&AddForce);
    RegisterInternalCall<icall::Rigidbody2D_AddForceAtPosition_Injected>(&AddForceAtPosition);
    RegisterInternalCall<icall::Rigidbody2D_AddTorque>(&AddTorque);
    RegisterInternalCall<icall::Rigidbody2D_GetPoint_Injected>(&MapBodyVector<&Rigidbody2D::GetPoint>);
    RegisterInternalCall<icall::Rigidbody2D_GetRelativePoint_Injected>(&MapBodyVector<&Rigidbody2D::GetRelativePoint>);
    RegisterInternalCall<icall::Rigidbody2D_GetVector_Injected>(&MapBodyVector<&Rigidbody2D::GetVector>);
    RegisterInternalCall<icall::Rigidbody2D_GetRelativeVector_Injected>(&MapBodyVector<&Rigidbody2D::GetRelativeVector>);
    RegisterInternalCall<icall::Rigidbody2D_GetPointVelocity_Injected>(&MapBodyVector<&Rigidbody2D::GetPointVelocity>);
    RegisterInternalCall<icall::Rigidbody2D_GetRelativePointVelocity_Injected>(&MapBodyVector<&Rigidbody2D::GetRelativePointVelocity>);
}
