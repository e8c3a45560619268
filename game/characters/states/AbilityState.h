// AbilityState: the base of the hero's abilities; TryBegin is the ability's start request.
#pragma once
#include "game/characters/states/PrioritizedState.h"

class AbilityState : public PrioritizedState
{
    REDER_CLASS(AbilityState, PrioritizedState);
    virtual bool QueryA() { return false; }
    virtual bool TryBegin() { return false; }
    // The boxed float 1 when the ability began, else 0.
    Ref<System::Object> GetFlagValue() { return Box(TryBegin() ? 1.0f : 0.0f); }
};
