#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/camera/CameraZone.h"
#include "game/framework/timing/TimerService.h"

// (t, duration, 2) -> the shake's strength at the fraction t of its duration.
class ShakeEnvelope final : public DelegateOf<ShakeEnvelope, float(float, float, float)>
{
    REDER_CLASS(ShakeEnvelope, System::MulticastDelegate);
};
