// ForceZone: the base of zones acting on the character bodies that enter them (MarkingForceZone
// is one); the base kicks the body along the entry direction with its strength.
#pragma once
#include "api/core/MonoBehaviour.h"

class Character;
namespace RederEngine
{
class Rigidbody2D;
}

class ForceZone : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ForceZone, RederEngine::MonoBehaviour);
    // An impulse of strength along (dx, dy).
    virtual void ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character> character, float dx, float dy);

    float strength;
};
