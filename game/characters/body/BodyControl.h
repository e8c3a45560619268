// BodyControl: steering helpers for 2D bodies that character code calls: turning toward an angle,
// stepping back toward upright, and lifting toward a vertical speed against gravity. Angles are
// radians; body rotations are the body's degrees.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class BodyControl final : public System::Object
{
    REDER_CLASS(BodyControl, System::Object);
    // a mapped into (-pi, pi].
    static float Wrap(float a);
    // Turns the body toward the angle (radians): proportional within a quarter turn, full speed
    // beyond; answers the remaining angle, wrapped to [-pi, pi].
    static float RotateToward(Ref<RederEngine::Rigidbody2D> body, float maxAngularSpeed, float angle);
    // Torque toward the angle: proportional to the error within a quarter turn, the full torque
    // beyond. Answers the error.
    static float TorqueTowardAngle(Ref<RederEngine::Rigidbody2D> body, float torque, float targetAngle);
    // Turns the body back toward upright by at most maxStep; answers the tilt before the step.
    static float StepUpright(Ref<RederEngine::Rigidbody2D> body, float maxStep);
    // Cancels this step's gravity and removes the gap to the target vertical speed with one upward
    // impulse of at most maxAcceleration x the frame time; nothing when the body already rises
    // 0.001 or more faster than the target. Answers the impulse.
    static RederEngine::Vector2 LiftToVerticalSpeed(Ref<RederEngine::Rigidbody2D> body, float targetSpeed, float maxAcceleration);
};
