#include "game/world/elements/JointElements.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace
{
// The motor's speed follows the switch: a switched-off motor holds still.
template<class Joint>
void DriveMotor(const Ref<Joint>& joint, bool& motorOff, bool on, float speed)
{
    RederEngine::JointMotor2D motor = joint->get_motor();
    motorOff = !on;
    motor.set_motorSpeed(on ? speed : 0.0f);
    joint->set_motor(motor);
}
} // namespace

void HingeElement::SetMotor(bool on, float speed)
{
    DriveMotor(joint, motorOff, on, speed);
}

void HingeElement::SetMaxTorque(float torque)
{
    RederEngine::JointMotor2D motor = joint->get_motor();
    motor.set_maximumMotorForce(torque);
    joint->set_motor(motor);
}

void HingeElement::StartInSpace(Ref<LevelSpace> space)
{
    CreateJoint(Cast<LevelRuntime>(space));
    if (!HasMotor())
        return;
    joint->set_useMotor(true);
    SetMaxTorque(maxMotorTorque);
    SetMotor(!motorOff, motorSpeed);
}

Ref<System::Object> HingeElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        SetMotor(true, motorSpeed);
        break;
    case 1:
        SetMotor(true, -motorSpeed);
        break;
    case 2:
        SetMotor(false, motorSpeed);
        break;
    case 3:
    {
        const float speed = Unbox<float>(value);
        (void)joint.operator->(); // no joint before level start: fail before storing anything
        motorSpeed = speed;
        SetMotor(!motorOff, speed);
        break;
    }
    case 4:
    {
        const float torque = Unbox<float>(value);
        (void)joint.operator->();
        maxMotorTorque = torque;
        SetMaxTorque(torque);
        break;
    }
    default:
        break;
    }
    return nullptr;
}

Ref<System::String> HingeElement::get_ClassText()
{
    return Str("hinge");
}

void SliderElement::SetMotor(bool on, float speed)
{
    DriveMotor(joint, motorOff, on, speed);
}

void SliderElement::StartInSpace(Ref<LevelSpace> space)
{
    CreateJoint(Cast<LevelRuntime>(space));
    joint->set_useLimits(true);
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_autoConfigureAngle(false);
    joint->set_angle(angle);
    RederEngine::JointTranslationLimits2D limits = joint->get_limits();
    limits.set_upperTranslation(upperLimit);
    limits.set_lowerTranslation(lowerLimit);
    joint->set_limits(limits);
    if (!HasMotor())
        return;
    joint->set_useMotor(true);
    RederEngine::JointMotor2D motor{};
    motor.set_maximumMotorForce(maxMotorForce);
    joint->set_motor(motor);
    SetMotor(!motorOff, motorSpeed);
}

Ref<System::Object> SliderElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        SetMotor(true, motorSpeed);
        break;
    case 1:
        SetMotor(true, -motorSpeed);
        break;
    case 2:
        SetMotor(false, motorSpeed);
        break;
    case 3:
        SetMotor(true, Unbox<float>(value));
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<System::String> SliderElement::get_ClassText()
{
    return Str("slider");
}

void SpringElement::StartInSpace(Ref<LevelSpace> space)
{
    CreateJoint(Cast<LevelRuntime>(space));
    joint->set_autoConfigureDistance(false);
    joint->set_dampingRatio(dampingRatio);
    joint->set_frequency(frequency);
    joint->set_distance(distance);
}

Ref<System::String> SpringElement::get_ClassText()
{
    return Str("spring");
}

REDER_CLASS_BEGIN(HingeElement, "", "HingeElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(maxMotorTorque);
    REDER_FIELD(motorSpeed);
    REDER_FIELD(motorOff);
    REDER_METHOD(get_Joint);
    REDER_METHOD(HasMotor);
    REDER_METHOD(SetMotor);
    REDER_METHOD(SetMaxTorque);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SliderElement, "", "SliderElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(angle);
    REDER_FIELD(maxMotorForce);
    REDER_FIELD(motorSpeed);
    REDER_FIELD(motorOff);
    REDER_FIELD(lowerLimit);
    REDER_FIELD(upperLimit);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Joint);
    REDER_METHOD(HasMotor);
    REDER_METHOD(SetMotor);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpringElement, "", "SpringElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(dampingRatio);
    REDER_FIELD(frequency);
    REDER_FIELD(distance);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Joint);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
