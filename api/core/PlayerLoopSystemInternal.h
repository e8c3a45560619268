// RederEngine.Experimental.LowLevel.PlayerLoopSystemInternal: the managed name of one entry of the
// player loop. Scripts cannot read or replace the loop yet, so the type carries no fields.
#pragma once
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine::Experimental::LowLevel
{
struct PlayerLoopSystemInternal
{
};
} // namespace RederEngine::Experimental::LowLevel

REDER_VALUE_TYPE(RederEngine::Experimental::LowLevel::PlayerLoopSystemInternal);
