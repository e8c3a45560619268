// The placed joints: a hinge and a slider with motors other elements drive through their inputs,
// and a spring. Each makes its joint at level start; before that every input is a null reference.
#pragma once
#include "api/physics2d/Joint2D.h"
#include "game/world/level/JointElement.h"

class HingeElement : public JointElement<RederEngine::HingeJoint2D>
{
    REDER_CLASS(HingeElement, JointElement<RederEngine::HingeJoint2D>);
    Ref<RederEngine::HingeJoint2D> get_Joint() { return joint; }
    bool HasMotor() { return maxMotorTorque > 0.01f; }
    void SetMotor(bool on, float speed);
    void SetMaxTorque(float torque);
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;

    float maxMotorTorque;
    float motorSpeed;
    bool motorOff;
};

class SliderElement final : public JointElement<RederEngine::SliderJoint2D>
{
    REDER_CLASS(SliderElement, JointElement<RederEngine::SliderJoint2D>);
    void ctor() { upperLimit = 5.0f; }
    Ref<RederEngine::SliderJoint2D> get_Joint() { return joint; }
    bool HasMotor() { return maxMotorForce > 0.01f; }
    void SetMotor(bool on, float speed);
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;

    float angle;
    float maxMotorForce;
    float motorSpeed;
    bool motorOff;
    float lowerLimit;
    float upperLimit;
};

// Answers the generic joint input: 0 snaps one body onto the other's anchor.
class SpringElement final : public JointElement<RederEngine::SpringJoint2D>
{
    REDER_CLASS(SpringElement, JointElement<RederEngine::SpringJoint2D>);
    void ctor()
    {
        dampingRatio = 0.2f;
        frequency = 1.5f;
    }
    Ref<RederEngine::SpringJoint2D> get_Joint() { return joint; }
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::String> get_ClassText() override;

    float dampingRatio;
    float frequency;
    float distance;
};
