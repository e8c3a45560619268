// BodyControl: steering helpers for rigidbodies, standing in until the gameplay components
// arrive.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

class BodyControl final : public System::Object
{
    REDER_CLASS(BodyControl, System::Object);
    // Turns the body toward the angle (radians): proportional within a quarter turn, full speed
    // beyond; answers the remaining angle, wrapped to [-pi, pi].
    static float RotateToward(Ref<RederEngine::Rigidbody2D> body, float maxAngularSpeed, float angle);
    // Cancels this step's gravity and removes the gap to the target vertical speed with one upward
    // impulse of at most maxRate x the frame time; nothing when the body already moves up relative
    // to the target. Answers the impulse.
    static float LiftToVerticalSpeed(Ref<RederEngine::Rigidbody2D> body, float target, float maxRate);
};
