// PrioritizedState: a character state whose priority is a stored field.
#pragma once
#include "game/characters/states/CharacterState.h"

class PrioritizedState : public CharacterState
{
    REDER_CLASS(PrioritizedState, CharacterState);
    void ctor() {}
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    int32_t priority;
};
