// The surface a ground collider stands for: the descriptor asset whose name the ground sound
// switches to when a character lands on the collider.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/sound/GroundSound.h"

class GroundSurface final : public RederEngine::MonoBehaviour, public ISurfaceProvider
{
    REDER_CLASS(GroundSurface, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> GetSurface() override { return surface; }

    Ref<RederEngine::Object> surface;
};
