#include "game/world/effects/RadialBurstEmitter.h"

#include <cmath>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::ParticleSystem;
using RederEngine::Random;
using RederEngine::Vector3;

namespace
{
float Spread(float variation)
{
    return Random::Range(1.0f - variation, 1.0f + variation);
}
} // namespace

void RadialBurstEmitter::BuildBursts()
{
    ParticleSystem::MainModule main = system->GetMainModule();
    const float speed = main.get_startSpeed().get_constant();
    bursts = System::Array<ParticleSystem::EmitParams>::New(count);
    if (startAngle >= endAngle)
        return;
    const float step = (endAngle - startAngle) / static_cast<float>(count);
    float angle = startAngle;
    for (int32_t i = 0; angle < endAngle; ++i, angle += step)
    {
        const float theta = (angle + step * Spread(angleJitter)) * 0.0174533f;
        ParticleSystem::EmitParams params{};
        params.set_startLifetime(main.get_startLifetime().get_constant() * Spread(lifetimeVariation));
        params.set_startColor(RederEngine::Color32{255, 255, 255, 255});
        params.set_rotation(theta * -57.2958f);
        const Vector3 outward{-std::cos(theta), -std::sin(theta), 0.0f};
        const float launch = speed * Spread(speedVariation);
        params.set_velocity({outward.x * launch, outward.y * launch, 0.0f});
        params.set_position({outward.x * radius, outward.y * radius, 0.0f});
        params.set_startSize(main.get_startSize().get_constant());
        // Rounding can leave the loop one step short of the end, never past the array.
        if (i >= bursts->get_Length())
            return;
        (*bursts)[i] = params;
    }
}

void RadialBurstEmitter::Update()
{
    timer -= RederEngine::Time::get_deltaTime();
    if (timer >= 0.0f)
        return;
    timer += kInterval;
    EmitBursts(bursts);
}

void RadialBurstEmitter::EmitBursts(Ref<System::Array<ParticleSystem::EmitParams>> list)
{
    for (int32_t i = 0; i < list->get_Length(); ++i)
        system->Emit((*list)[i], 1);
}

REDER_CLASS_BEGIN(RadialBurstEmitter, "", "RadialBurstEmitter")
    REDER_FIELD(system);
    REDER_FIELD(bursts);
    REDER_FIELD(startAngle);
    REDER_FIELD(endAngle);
    REDER_FIELD(count);
    REDER_FIELD(speedVariation);
    REDER_FIELD(lifetimeVariation);
    REDER_FIELD(angleJitter);
    REDER_FIELD(radius);
    REDER_FIELD(timer);
    REDER_METHOD(Start);
    REDER_METHOD(BuildBursts);
    REDER_METHOD(Update);
    REDER_METHOD(EmitBursts);
REDER_CLASS_END()
