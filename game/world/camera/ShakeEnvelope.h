// The strength of a camera shake over its duration.
#pragma once
#include "api/core/MonoBehaviour.h"

// (t, duration, 2) -> the shake's strength at the fraction t of its duration.
class ShakeEnvelope final : public DelegateOf<ShakeEnvelope, float(float, float, float)>
{
    REDER_CLASS(ShakeEnvelope, System::MulticastDelegate);
};
