#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/objects/WalkingCreature.h"

class PoseRig;

// Steps on every frame.
class FramePhysicsWalker final : public WalkingCreature
{
    REDER_CLASS(FramePhysicsWalker, WalkingCreature);
    void Update() { Step(); }
};
