#include "game/sample/ParticleWatcher.h"

#include <cstdio>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/sample/SampleHash.h"

using namespace RederEngine;

namespace
{
// FNV-1a over the positions as printed, so the hash follows what a reader of the line sees.
uint32_t HashPositions(System::Array<ParticleSystem::Particle>& particles, int32_t count)
{
    uint32_t hash = kFnv1aStart;
    char text[96];
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 p = particles[i].position;
        const int length = std::snprintf(text, sizeof text, "%.4f %.4f %.4f;", p.x, p.y, p.z);
        hash = Fnv1a(std::string_view(text, static_cast<size_t>(length)), hash);
    }
    return hash;
}
} // namespace

void ParticleWatcher::LateUpdate()
{
    const int32_t frame = Time::get_frameCount();
    if (frame <= 0 || frame % 30 != 0)
        return;
    Ref<ParticleSystem> system = get_gameObject()->GetComponent<ParticleSystem>();
    if (Object::OperatorEquals(system, nullptr))
        return;
    Ref<System::Array<ParticleSystem::Particle>> particles = System::Array<ParticleSystem::Particle>::New(system->get_particleCount());
    const int32_t count = system->GetParticles(particles);
    double sumY = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sumY += (*particles)[i].position.y;
    const double meanY = count > 0 ? sumY / count : 0.0;
    std::printf("particles %d %d %.4f %08x\n", frame, count, meanY, HashPositions(*particles, count));
}

REDER_CLASS_BEGIN(ParticleWatcher, "", "ParticleWatcher")
    REDER_METHOD(LateUpdate);
REDER_CLASS_END()
