// RopeHandle: the small physics body that clamps the hero onto a rope contraption and moves along
// it with a motor. Standing in until the physical contraptions arrive: the motor answers its input
// scaled by maxSpeed, and no joint is made.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"

class Contraption;
namespace RederEngine
{
class Rigidbody2D;
}

class RopeHandle final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RopeHandle, RederEngine::MonoBehaviour);
    // The motor value along the rope: y on a vertical rope, else x, times maxSpeed.
    float SetInput(float x, float y);
    RederEngine::Vector2 get_Velocity();
    bool get_IsVertical() const { return vertical; }
    bool get_IsReversed() const { return reversed; }
    // Detaches; no re-attaching for the seconds.
    void Release(float seconds);
    // Re-applies the joint after the hero turned.
    void Refresh() {}

    Ref<Contraption> rope;
    Ref<RederEngine::Rigidbody2D> body;
    float maxSpeed;
    bool vertical;
    bool reversed;
    int32_t nodeIndex;
    RederEngine::Vector2 input;
    float attachBlockedUntil;
};
