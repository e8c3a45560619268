// Doubles for the sound components' tests: a ground sensor whose answers the test sets, and a
// surface whose descriptor it hands out.
#pragma once
#include "game/audio/GroundSound.h"

namespace CharacterTests
{
class GroundSensorProbe final : public RederEngine::MonoBehaviour, public IGroundSensor
{
    REDER_CLASS(GroundSensorProbe, RederEngine::MonoBehaviour);
    Ref<RederEngine::Rigidbody2D> get_SensorBody() override { return body; }
    bool get_SensorGrounded() override { return grounded; }
    Ref<RederEngine::Collider2D> get_GroundCollider() override { return ground; }

    Ref<RederEngine::Rigidbody2D> body;
    bool grounded;
    Ref<RederEngine::Collider2D> ground;
};

class SurfaceProbe final : public RederEngine::MonoBehaviour, public ISurfaceSource
{
    REDER_CLASS(SurfaceProbe, RederEngine::MonoBehaviour);
    Ref<RederEngine::Object> GetSurface() override { return descriptor; }
    Ref<RederEngine::Object> descriptor;
};
} // namespace CharacterTests
