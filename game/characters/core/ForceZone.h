// ForceZone: a zone acting on the character bodies that enter it, standing in until the physical
// contraptions arrive: it only kicks the body along the entry direction.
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
