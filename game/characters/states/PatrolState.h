// Patrolling: the patrol state, the edge turner and the range a patrol keeps to.
#pragma once
#include "engine/scripting/runtime/Ref.h"
#include "game/characters/states/CharacterState.h"

class PatrolState final : public CharacterState
{
    REDER_CLASS(PatrolState, CharacterState);
    bool TryStart() override;
    bool UpdateState() override;

    Ref<CharacterState> nextState;
    Ref<CharacterState> watchState;
    float patrolTime;
    float startTime;
    float lastVelocity;
};

// Never starts: turns the walk around where both look-ahead points are past a ledge.
class EdgeTurner final : public CharacterState
{
    REDER_CLASS(EdgeTurner, CharacterState);
    bool TryStart() override;
    bool UpdateState() override { return false; }
    // A ray down of length 2 that finds ground at x.
    bool FindsGround(float x, float y);

    float lookAhead;
};

struct FloatRange
{
    float first;
    float second;
    float Random() const;
    float RandomFromZero() const;
};
REDER_VALUE_TYPE(FloatRange);
