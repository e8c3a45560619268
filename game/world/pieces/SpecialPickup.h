// SpecialPickup: one of a map's special collectibles. It knows its slot in the level's row of
// special pickups and its collectible (with the 2D body that stops when it is taken), and reports
// itself to the running level when the hero takes it: the hero entering its trigger makes it one
// of the level's found secrets, once.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "game/session/levels/RunSnapshot.h"

// A special pickup counts among the level's secrets under its slot.
class SpecialPickup final : public RederEngine::MonoBehaviour, public SecretItem
{
    REDER_CLASS(SpecialPickup, RederEngine::MonoBehaviour);
    int32_t get_SecretId() override { return slot; }
    // To the running level; false without one, or when it does not run.
    bool Report();
    // The hero's touch: the running level records the secret, and the collectible's body stops,
    // so that its trigger takes no second touch; with no overlay to fly it away it is hidden.
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    int32_t slot;
    Ref<RederEngine::Component> collectible;
};
