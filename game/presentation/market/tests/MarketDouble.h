// The engine's side of the calls that tilt input and the remote switch make: the accelerometer,
// the screen orientation and the remote settings' integers, all set by the test.
#pragma once
#include <map>
#include <string>
#include "api/core/math/Vector3.h"

namespace GameTests
{
struct MarketDoubleState
{
    RederEngine::Vector3 acceleration{0.0f, 0.0f, -1.0f};
    int32_t orientation = 3;
    std::map<std::string, int32_t> remoteInts;
};

// Enters the calls; once, before any of them is first used.
void InstallMarketDouble();
// Back to a flat device in landscape left and no remote settings.
void ResetMarketDouble();
MarketDoubleState& MarketState();
} // namespace GameTests
