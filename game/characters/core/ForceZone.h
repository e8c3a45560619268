// ForceZone: the base of zones acting on the character bodies that enter them (MarkingForceZone
// is one); the base kicks the body along the entry direction with its strength.
#pragma once
#include "api/core/MonoBehaviour.h"

class Character;
namespace RederEngine
{
class Collider2D;
class Rigidbody2D;
}

class ForceZone : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ForceZone, RederEngine::MonoBehaviour);
    // A character of a kind the zone's kind acts on entering the zone's trigger gets ApplyTo along
    // its entry direction (its velocity's; the zone's up axis for a body at rest).
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    // An impulse of strength along (dx, dy).
    virtual void ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character> character, float dx, float dy);

    float strength;
    int32_t kind;
};
