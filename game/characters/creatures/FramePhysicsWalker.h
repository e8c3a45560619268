// A walking creature that steps every frame.
#pragma once
#include "game/characters/creatures/WalkingCreature.h"

// Steps on every frame.
class FramePhysicsWalker final : public WalkingCreature
{
    REDER_CLASS(FramePhysicsWalker, WalkingCreature);
    void Update() { Step(); }
};
