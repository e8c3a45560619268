// TeleportHelper: the helper object that the game context spawns and recycles; Reset puts a
// spawned helper back to its start. The characters grow it.
#pragma once
#include "api/core/MonoBehaviour.h"

class TeleportHelper final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TeleportHelper, RederEngine::MonoBehaviour);

    void Reset(float x, float y);

    float resetX;
    float resetY;
    int32_t resetCount;
};
