// A leap to a point along a ballistic arc: the body is kinematic and its velocity follows the
// arc's formula each frame (collisions ignored) until the flight time has passed. A leap is a
// wind-up pause, the flight at the walk speed (longer when the point is high) and a settling
// pause; the leap animation is stretched over all three. Profiles (animation, pauses, gravity
// factor) are chosen by input 1; any other input leaps to its point and answers the duration.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/IInputReceiver.h"

class LeapProfile final : public System::Object
{
    REDER_CLASS(LeapProfile, System::Object);
    void ctor() { gravityFactor = 1.0f; }

    int32_t animState;
    float windUp;
    float settleTime;
    float gravityFactor;
    bool stopOnLand;
};

class PointLeapState final : public CharacterState, public IInputReceiver
{
    REDER_CLASS(PointLeapState, CharacterState);
    bool TryStart() override { return false; }
    bool UpdateState() override;
    // A leap at the live target's mid point.
    bool TryActivate() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    // The leap's total seconds, or -1 when the character refused the change.
    float LeapTo(float x, float y, float z);
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Rigidbody2D> get_Rigidbody();

    int32_t profileIndex;
    Ref<System::Array<LeapProfile>> profiles;
    int32_t priority;
    float flightTime;
    RederEngine::Vector2 launchVelocity;
};
