#include "engine/physics2d/bindings/Physics2DBindings.h"

#include <bit>
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace joint2d_bindings
{
using namespace icall;

Joint2D& SelfJoint(System::Object* self) { return GetNativeSelf<Joint2D>(self); }
AnchoredJoint2D& SelfAnchoredJoint(System::Object* self) { return GetNativeSelf<AnchoredJoint2D>(self); }
SpringJoint2D& SelfSpring(System::Object* self) { return GetNativeSelf<SpringJoint2D>(self); }
HingeJoint2D& SelfHinge(System::Object* self) { return GetNativeSelf<HingeJoint2D>(self); }
SliderJoint2D& SelfSlider(System::Object* self) { return GetNativeSelf<SliderJoint2D>(self); }
Vector2f JointVector(const Vector2ABI* value) { return std::bit_cast<Vector2f>(*value); }

System::Object* GetConnectedBody(System::Object* self) { return ToManaged(SelfJoint(self).GetConnectedBody()); }

void SetConnectedBody(System::Object* self, System::Object* body)
{
    Joint2D& joint = SelfJoint(self);
    joint.SetConnectedBody(InstanceIDOfManagedObject(body));
}

void SetEnableCollision(System::Object* self, bool on) { SelfJoint(self).SetEnableCollision(on); }

void GetReactionForce(System::Object* self, float timeStep, Vector2ABI* result)
{
    *result = std::bit_cast<Vector2ABI>(SelfJoint(self).GetReactionForce(timeStep));
}

void GetAnchor(System::Object* self, Vector2ABI* result) { *result = std::bit_cast<Vector2ABI>(SelfAnchoredJoint(self).GetAnchor()); }
void GetConnectedAnchor(System::Object* self, Vector2ABI* result)
{
    *result = std::bit_cast<Vector2ABI>(SelfAnchoredJoint(self).GetConnectedAnchor());
}
void SetAnchor(System::Object* self, const Vector2ABI* value) { SelfAnchoredJoint(self).SetAnchor(JointVector(value)); }
void SetConnectedAnchor(System::Object* self, const Vector2ABI* value) { SelfAnchoredJoint(self).SetConnectedAnchor(JointVector(value)); }
void SetAutoConfigureConnectedAnchor(System::Object* self, bool on) { SelfAnchoredJoint(self).SetAutoConfigureConnectedAnchor(on); }

void SetAutoConfigureDistance(System::Object* self, bool on) { SelfSpring(self).SetAutoConfigureDistance(on); }
void SetDistance(System::Object* self, float distance) { SelfSpring(self).SetDistance(distance); }
void SetDampingRatio(System::Object* self, float ratio) { SelfSpring(self).SetDampingRatio(ratio); }
void SetFrequency(System::Object* self, float frequency) { SelfSpring(self).SetFrequency(frequency); }

void SetHingeUseMotor(System::Object* self, bool on) { SelfHinge(self).SetUseMotor(on); }
void SetHingeUseLimits(System::Object* self, bool on) { SelfHinge(self).SetUseLimits(on); }
void GetHingeMotor(System::Object* self, JointMotor2DABI* result) { *result = std::bit_cast<JointMotor2DABI>(SelfHinge(self).GetMotor()); }
void SetHingeMotor(System::Object* self, const JointMotor2DABI* value) { SelfHinge(self).SetMotor(std::bit_cast<JointMotor2D>(*value)); }
void GetHingeLimits(System::Object* self, JointAngleLimits2DABI* result)
{
    *result = std::bit_cast<JointAngleLimits2DABI>(SelfHinge(self).GetLimits());
}
void SetHingeLimits(System::Object* self, const JointAngleLimits2DABI* value)
{
    SelfHinge(self).SetLimits(std::bit_cast<JointAngleLimits2D>(*value));
}
float GetJointAngle(System::Object* self) { return SelfHinge(self).GetJointAngle(); }
float GetHingeJointSpeed(System::Object* self) { return SelfHinge(self).GetJointSpeed(); }

void SetSliderAutoConfigureAngle(System::Object* self, bool on) { SelfSlider(self).SetAutoConfigureAngle(on); }
void SetSliderAngle(System::Object* self, float degrees) { SelfSlider(self).SetAngle(degrees); }
void SetSliderUseMotor(System::Object* self, bool on) { SelfSlider(self).SetUseMotor(on); }
void SetSliderUseLimits(System::Object* self, bool on) { SelfSlider(self).SetUseLimits(on); }
void GetSliderMotor(System::Object* self, JointMotor2DABI* result) { *result = std::bit_cast<JointMotor2DABI>(SelfSlider(self).GetMotor()); }
void SetSliderMotor(System::Object* self, const JointMotor2DABI* value) { SelfSlider(self).SetMotor(std::bit_cast<JointMotor2D>(*value)); }
void GetSliderLimits(System::Object* self, JointTranslationLimits2DABI* result)
{
    *result = std::bit_cast<JointTranslationLimits2DABI>(SelfSlider(self).GetLimits());
}
void SetSliderLimits(System::Object* self, const JointTranslationLimits2DABI* value)
{
    SelfSlider(self).SetLimits(std::bit_cast<JointTranslationLimits2D>(*value));
}
float GetJointTranslation(System::Object* self) { return SelfSlider(self).GetJointTranslation(); }
float GetSliderJointSpeed(System::Object* self) { return SelfSlider(self).GetJointSpeed(); }
} // namespace joint2d_bindings

void RegisterJoint2DInternalCalls()
{
    using namespace joint2d_bindings;
    RegisterInternalCall<icall::Joint2D_get_connectedBody>(&GetConnectedBody);
    RegisterInternalCall<icall::Joint2D_set_connectedBody>(&SetConnectedBody);
    RegisterInternalCall<icall::Joint2D_set_enableCollision>(&SetEnableCollision);
    RegisterInternalCall<icall::Joint2D_GetReactionForce_Injected>(&GetReactionForce);
}

void RegisterAnchoredJoint2DInternalCalls()
{
    using namespace joint2d_bindings;
    RegisterInternalCall<icall::AnchoredJoint2D_get_anchor_Injected>(&GetAnchor);
    RegisterInternalCall<icall::AnchoredJoint2D_get_connectedAnchor_Injected>(&GetConnectedAnchor);
    RegisterInternalCall<icall::AnchoredJoint2D_set_anchor_Injected>(&SetAnchor);
    RegisterInternalCall<icall::AnchoredJoint2D_set_connectedAnchor_Injected>(&SetConnectedAnchor);
    RegisterInternalCall<icall::AnchoredJoint2D_set_autoConfigureConnectedAnchor>(&SetAutoConfigureConnectedAnchor);
}

void RegisterSpringJoint2DInternalCalls()
{
    using namespace joint2d_bindings;
    RegisterInternalCall<icall::SpringJoint2D_set_autoConfigureDistance>(&SetAutoConfigureDistance);
    RegisterInternalCall<icall::SpringJoint2D_set_distance>(&SetDistance);
    RegisterInternalCall<icall::SpringJoint2D_set_dampingRatio>(&SetDampingRatio);
    RegisterInternalCall<icall::SpringJoint2D_set_frequency>(&SetFrequency);
}

void RegisterHingeJoint2DInternalCalls()
{
    using namespace joint2d_bindings;
    RegisterInternalCall<icall::HingeJoint2D_set_useMotor>(&SetHingeUseMotor);
    RegisterInternalCall<icall::HingeJoint2D_set_useLimits>(&SetHingeUseLimits);
    RegisterInternalCall<icall::HingeJoint2D_get_motor_Injected>(&GetHingeMotor);
    RegisterInternalCall<icall::HingeJoint2D_set_motor_Injected>(&SetHingeMotor);
    RegisterInternalCall<icall::HingeJoint2D_get_limits_Injected>(&GetHingeLimits);
    RegisterInternalCall<icall::HingeJoint2D_set_limits_Injected>(&SetHingeLimits);
    RegisterInternalCall<icall::HingeJoint2D_get_jointAngle>(&GetJointAngle);
    RegisterInternalCall<icall::HingeJoint2D_get_jointSpeed>(&GetHingeJointSpeed);
}

void RegisterSliderJoint2DInternalCalls()
{
    using namespace joint2d_bindings;
    RegisterInternalCall<icall::SliderJoint2D_set_autoConfigureAngle>(&SetSliderAutoConfigureAngle);
    RegisterInternalCall<icall::SliderJoint2D_set_angle>(&SetSliderAngle);
    RegisterInternalCall<icall::SliderJoint2D_set_useMotor>(&SetSliderUseMotor);
    RegisterInternalCall<icall::SliderJoint2D_set_useLimits>(&SetSliderUseLimits);
    RegisterInternalCall<icall::SliderJoint2D_get_motor_Injected>(&GetSliderMotor);
    RegisterInternalCall<icall::SliderJoint2D_set_motor_Injected>(&SetSliderMotor);
    RegisterInternalCall<icall::SliderJoint2D_get_limits_Injected>(&GetSliderLimits);
    RegisterInternalCall<icall::SliderJoint2D_set_limits_Injected>(&SetSliderLimits);
    RegisterInternalCall<icall::SliderJoint2D_get_jointTranslation>(&GetJointTranslation);
    RegisterInternalCall<icall::SliderJoint2D_get_jointSpeed>(&GetSliderJointSpeed);
}
