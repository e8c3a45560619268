// PounceState: a creature attack. Grounded with a live target, the creature turns toward it (or,
// front-only, starts only when the target is ahead), winds up for its wind-up animation's length
// and leaps a fixed distance along its facing; the air state carries the flight.
#pragma once
#include "game/characters/states/CharacterState.h"

class PounceState final : public CharacterState
{
    REDER_CLASS(PounceState, CharacterState);
    void ctor();

    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void StartWindup();
    bool get_WindupOver() const { return elapsed > windupTime; }

    float elapsed;
    float windupTime;
    float leapDistance;
    float leapSpeed;
    int32_t windupAnimState;
    bool frontOnly;
};
