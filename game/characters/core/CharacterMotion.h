// CharacterMotion: walking by force. It pushes a body along the tangent of its ground toward a
// target speed and pushes the ground's own body back, so walking on loose planks moves them. As a
// component it drives a body from the device tilt or the A and D keys, for trying bodies out.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"

class CharacterMotion final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CharacterMotion, RederEngine::MonoBehaviour);

    struct Statics
    {
        bool debugLogNext;
    };

    // One push; answers the ground's speed along the tangent (0 without a live ground). A
    // maxSpeed of 0 or less pushes nothing, since there is no wanted speed to divide by.
    static float DriveAlongGround(Ref<RederEngine::Rigidbody2D> body, Ref<RederEngine::Rigidbody2D> ground, bool always, float maxSpeed,
                                  RederEngine::Vector2 localPoint, float acceleration, float direction, RederEngine::Vector2 groundNormal,
                                  RederEngine::Vector2 groundPoint);
    static float Drive(Ref<RederEngine::Rigidbody2D> body, Ref<RederEngine::Rigidbody2D> ground, float maxSpeed, RederEngine::Vector2 localPoint,
                       float acceleration, float direction, RederEngine::Vector2 groundNormal);
    float DriveFrom(Ref<RederEngine::Rigidbody2D> ground, float direction, RederEngine::Vector2 groundNormal);
    float DriveFromAt(Ref<RederEngine::Rigidbody2D> ground, float direction, RederEngine::Vector2 groundNormal, RederEngine::Vector2 groundPoint);
    static Ref<CharacterMotion> AddTo(Ref<RederEngine::Component> target, float angle, float force);
    static Ref<CharacterMotion> AddTo(Ref<RederEngine::Component> target, float angle, float force, float maxSpeed);
    static Ref<CharacterMotion> AddTo(Ref<RederEngine::Component> target, float angle, float force, float maxSpeed, RederEngine::Vector2 forcePoint);
    static void EnableDebugLog();
    void Update();

    float tiltSine;
    float force;
    Ref<RederEngine::Rigidbody2D> body;
    float maxSpeed;
    RederEngine::Vector2 forcePoint;
};
