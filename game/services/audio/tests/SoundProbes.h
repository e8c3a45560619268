// Doubles for the sound components' tests: a ground sensor whose answers the test sets, and a
// surface whose descriptor it hands out.
#pragma once
#include "game/world/sound/GroundSound.h"

namespace CharacterTests
{
class GroundSensorProbe final : public CharacterBody
{
    REDER_CLASS(GroundSensorProbe, CharacterBody);
    void ctor() { CharacterBody::ctor(); }
    bool get_IsGrounded() override { return grounded; }

    bool grounded;
};

class SurfaceProbe final : public RederEngine::MonoBehaviour, public ISurfaceProvider
{
    REDER_CLASS(SurfaceProbe, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> GetSurface() override { return descriptor; }
    Ref<RederEngine::Object> descriptor;
};
} // namespace CharacterTests
